#include "playlist/MediaObject.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsConst.h"
#include "analytics/AnalyticsScript.h"
#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Text.h"
#include "settings/LocalStorage.h"

namespace {

using nuv::analytics::AnalyticsConst;

constexpr const char* ANIMATION_TASK = "StartMediaAnimation";
constexpr const char* VIDEO_COUNT = AnalyticsConst::VIDEO_COUNT;

}  // namespace

void MediaObject::Awake() {
    if (auto* button = gameObject().GetComponent<gui::Button>())
        button->onPointerDown += engine::BindWeak(this, &MediaObject::OnPointerDown);
}

void MediaObject::SetMediaData(gui::SpritePtr thumbnail, gui::SpritePtr thumbnailBGSprite,
                               engine::Handle<IPlaylist> owner, gui::SpritePtr downloadbutton,
                               gui::SpritePtr playButton, std::string fileUrl, std::string name,
                               const std::string& shownName, const std::string& colorCode,
                               std::vector<gui::SpritePtr> thumbnailAnimationSprites,
                               std::string downloadedName) {
    if (_nearView) HoldPictures(false);
    mediaFileUrl = std::move(fileUrl);
    mediaName = std::move(name);
    thumbnailSprite = std::move(thumbnail);
    if (auto* image = thumbnailImage.Get()) image->sprite = thumbnailSprite;
    playlist = std::move(owner);
    downloadSprite = std::move(downloadbutton);
    playSprite = std::move(playButton);
    if (auto* text = mediaNameText.Get()) text->SetText(shownName);
    if (auto* background = thumbnailBGImage.Get()) {
        background->sprite = thumbnailBGSprite;
        auto color = GetColor(colorCode);
        if (!color) services::Log::Error("Bad colour code \"" + colorCode + "\" for " + mediaName);
        background->color = color.value_or(engine::Color{1, 1, 1, 1});
    }
    _heldBackground = std::move(thumbnailBGSprite);
    mediaAnimationSprites = std::move(thumbnailAnimationSprites);
    if (_nearView) HoldPictures(true);
    mediaDownloadedName = std::move(downloadedName);
    RefreshCurrentMediaStatus();
    ToggleMediaAnimation(true);
    animator = engine::Handle<gui::Animator>(gameObject().GetComponent<gui::Animator>());
}

void MediaObject::RefreshCurrentMediaStatus() {
    if (FileUtils::CheckIfExist(FileUtils::GetVideoFilePath(*this, WEBMEXTENTSION))) {
        currentStatus = MediaStatus::PLAY;
        extension = WEBMEXTENTSION;
    } else if (FileUtils::CheckIfExist(FileUtils::GetVideoFilePath(*this, MP4EXTENTSION))) {
        currentStatus = MediaStatus::PLAY;
        extension = MP4EXTENTSION;
    } else {
        currentStatus = MediaStatus::DOWNLOAD;
        extension = FileUtils::GetExtension(mediaFileUrl) == MP4EXTENTSION ? MP4EXTENTSION : WEBMEXTENTSION;
    }
    SetUI();
}

void MediaObject::SetUI() {
    if (auto* image = download_image.Get()) image->sprite = downloadSprite;
    if (auto* image = playImage.Get()) image->sprite = playSprite;
    bool cached = FileUtils::CheckIfExist(FileUtils::GetVideoFilePath(*this));
    if (auto* image = download_image.Get()) image->SetEnabled(!cached);
    if (auto* image = playImage.Get()) image->SetEnabled(cached);
    if (auto* progress = downloadProgressObject.Get())
        progress->SetActive(currentStatus == MediaStatus::DOWNLOADING);
}

void MediaObject::OnVideoDownloadComplete() {
    currentStatus = MediaStatus::PLAY;
    SetUI();
}

void MediaObject::OnVideoDownloadFailed() {
    currentStatus = MediaStatus::DOWNLOAD;
    SetUI();
}

void MediaObject::DownloadProgress(float progressCompleted) {
    if (auto* progress = downloadProgressObject.Get()) progress->SetActive(true);
    if (auto* image = download_image.Get()) image->SetEnabled(false);
    if (auto* text = downloadProgressPercentageText.Get())
        text->SetText(std::to_string(static_cast<int>(std::trunc(progressCompleted * 100))) + " %");
    if (auto* ring = downloadProgressRingImage.Get()) ring->fillAmount = progressCompleted;
}

void MediaObject::ToggleMediaAnimation(bool shouldStartAnim) {
    _animationWanted = shouldStartAnim;
    StopCoroutine(ANIMATION_TASK);
    if (shouldStartAnim && _nearView) StartCoroutine(StartMediaAnimation(), ANIMATION_TASK);
}

void MediaObject::SetNearView(bool near) {
    if (near == _nearView) return;
    _nearView = near;
    HoldPictures(near);
    ToggleMediaAnimation(_animationWanted);
}

void MediaObject::HoldPictures(bool hold) {
    auto each = [hold](const gui::SpritePtr& sprite) {
        if (!sprite) return;
        if (hold)
            sprite->Hold();
        else
            sprite->LetGo();
    };
    each(thumbnailSprite);
    each(_heldBackground);
    for (const gui::SpritePtr& frame : mediaAnimationSprites) each(frame);
}

void MediaObject::OnDestroy() {
    if (_nearView) HoldPictures(false);
}

engine::Task MediaObject::StartMediaAnimation() {
    const size_t n = mediaAnimationSprites.size();
    if (n == 0) co_return;
    // After the first pass the cycle resumes at the second frame: the first is an intro.
    for (size_t i = 0; i < n;) {
        co_await engine::WaitForSeconds{ANIMATION_FRAME_SECONDS};
        if (auto* image = thumbnailImage.Get()) image->sprite = mediaAnimationSprites[i];
        i = i < n - 1 ? i + 1 : 1;
    }
}

void MediaObject::StartUpAnimation(gui::ParticleEffect* particle, bool showFastAnim) {
    if (showFastAnim) {
        if (gui::Animator* own = animator.Get()) own->SetEnabled(false);
        gameObject().transform.localScale = {1, 1, 1};
        return;
    }
    if (particle) {
        particle->Stop();
        particle->Move(gui::PlacementOf(gameObject()).CanvasRect().Center());
    }
    if (gui::Animator* own = animator.Get()) own->SetBool("ShowAnim", true);
    if (particle) particle->Play();
}

void MediaObject::ShowDownloadFailed() {
    if (auto* sign = downloadFailedObject.Get()) sign->SetActive(true);
}

bool MediaObject::downloadFailedShown() const {
    const auto* sign = downloadFailedObject.Get();
    return sign && sign->activeSelf();
}

void MediaObject::OnPointerDown() {
    if (auto* sign = downloadFailedObject.Get()) sign->SetActive(false);
    if (IPlaylist* list = playlist.Get()) list->OnMediaClicked(this);
    services::Log::Info("every time video clicked");
    IHubServices* services = hub.Get();
    if (!services || !services->preferences()) return;
    const int count = LocalStorage::IncreaseCounter(VIDEO_COUNT, 1);
    if (AnalyticsScript* analytics = services->analytics())
        analytics->SetUserProperty(VIDEO_COUNT, std::to_string(count));
}

void MediaObject::OnApplicationPause(bool) { SetUI(); }

void MediaObject::Describe(nlohmann::json& out) const {
    out["mediaName"] = mediaName;
    out["status"] = static_cast<int>(currentStatus);
    out["extension"] = extension;
    out["frames"] = mediaAnimationSprites.size();
    out["nearView"] = _nearView;
    out["downloadFailed"] = downloadFailedShown();
}
