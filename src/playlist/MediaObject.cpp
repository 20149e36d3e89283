/*
 * Keeps in its own fields all that one card of the grid shows, and copies it onto whichever scene
 * parts exist at the moment. SetMediaData fills the fields and reads the status from the cache,
 * the download callbacks change status and progress, and the Show methods draw the result.
 * SetNearView builds or destroys the parts, holds or lets go of the pictures and starts or stops
 * the frame cycle, so a change made while the card is far appears when its face is next built. The
 * hub must be set before SetMediaData, because without it no file counts as cached.
 */
#include "playlist/MediaObject.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsConst.h"
#include "analytics/AnalyticsScript.h"
#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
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
    // A card that builds its parts when near has none yet: it is near once the grid says so,
    // so that a long catalogue holds no pictures and runs no animations for its far rows.
    if (buildFace) _nearView = false;
    if (auto* button = gameObject().GetComponent<gui::Button>())
        button->onPointerDown += engine::BindWeak(this, &MediaObject::OnPointerDown);
}

void MediaObject::SetMediaData(gui::SpritePtr thumbnail, gui::SpritePtr thumbnailBGSprite,
                               engine::Handle<IPlaylist> owner, gui::SpritePtr downloadbutton,
                               gui::SpritePtr playButton, std::string fileUrl, std::string name,
                               const std::string& shownName, const std::string& colorCode,
                               std::vector<gui::SpritePtr> thumbnailAnimationSprites,
                               std::string downloadedName) {
    // The old pictures are let go before their fields are overwritten, and the new ones are held
    // only once thumbnail, background and frames are all in place. This keeps each Hold matched by
    // a LetGo on the same sprite.
    if (_nearView) HoldPictures(false);
    mediaFileUrl = std::move(fileUrl);
    mediaName = std::move(name);
    thumbnailSprite = std::move(thumbnail);
    _shownPicture = thumbnailSprite;
    ShowPicture();
    playlist = std::move(owner);
    downloadSprite = std::move(downloadbutton);
    playSprite = std::move(playButton);
    _shownName = shownName;
    if (auto* text = mediaNameText.Get()) text->SetText(_shownName);
    const auto color = GetColor(colorCode);
    if (!color) services::Log::Error("Bad colour code \"" + colorCode + "\" for " + mediaName);
    _backgroundColor = color.value_or(engine::Color{1, 1, 1, 1});
    if (auto* background = thumbnailBGImage.Get()) {
        background->sprite = thumbnailBGSprite;
        background->color = _backgroundColor;
    }
    _heldBackground = std::move(thumbnailBGSprite);
    mediaAnimationSprites = std::move(thumbnailAnimationSprites);
    if (_nearView) HoldPictures(true);
    mediaDownloadedName = std::move(downloadedName);
    // The cache path is worked out from this whole object, so the fields above are filled first.
    RefreshCurrentMediaStatus();
    ToggleMediaAnimation(true);
    animator = engine::Handle<gui::Animator>(gameObject().GetComponent<gui::Animator>());
}

// With both files on disk ".webm" wins. With neither, any extension of the URL other than
// MP4EXTENTSION gives ".webm". A DOWNLOADING status is overwritten too.
void MediaObject::RefreshCurrentMediaStatus() {
    if (IsCached(WEBMEXTENTSION)) {
        currentStatus = MediaStatus::PLAY;
        extension = WEBMEXTENTSION;
    } else if (IsCached(MP4EXTENTSION)) {
        currentStatus = MediaStatus::PLAY;
        extension = MP4EXTENTSION;
    } else {
        currentStatus = MediaStatus::DOWNLOAD;
        extension = FileUtils::GetExtension(mediaFileUrl) == MP4EXTENTSION ? MP4EXTENTSION : WEBMEXTENTSION;
    }
    // The file of the extension just chosen was looked for a moment ago.
    ShowCached(currentStatus == MediaStatus::PLAY);
}

// The icon follows the file on disk; currentStatus decides only whether the progress shows.
void MediaObject::SetUI() { ShowCached(IsCached(extension)); }

bool MediaObject::IsCached(const std::string& ext) {
    IHubServices* services = hub.Get();
    if (!services) return false;
    FileUtils& files = services->files();
    return files.CheckIfExist(files.GetVideoFilePath(*this, ext));
}

void MediaObject::ShowCached(bool cached) {
    _downloadIconShown = !cached;
    _playIconShown = cached;
    _progressShown = currentStatus == MediaStatus::DOWNLOADING;
    ShowIcons();
    ShowProgress();
}

void MediaObject::ShowPicture() {
    if (auto* image = thumbnailImage.Get()) image->sprite = _shownPicture;
}

void MediaObject::ShowIcons() {
    if (auto* image = download_image.Get()) {
        image->sprite = downloadSprite;
        image->SetEnabled(_downloadIconShown);
    }
    if (auto* image = playImage.Get()) {
        image->sprite = playSprite;
        image->SetEnabled(_playIconShown);
    }
}

void MediaObject::ShowProgress() {
    if (auto* progress = downloadProgressObject.Get()) progress->SetActive(_progressShown);
    if (!_progressShown) return;
    // The fraction is cut, not rounded: 0.999 shows "99 %", so "100 %" appears only at a full 1.
    if (auto* text = downloadProgressPercentageText.Get())
        text->SetText(std::to_string(static_cast<int>(std::trunc(_progress * 100))) + " %");
    if (auto* ring = downloadProgressRingImage.Get()) ring->fillAmount = _progress;
}

// The status changes before the redraw, since ShowCached reads it to take the progress away.
void MediaObject::OnVideoDownloadComplete() {
    currentStatus = MediaStatus::PLAY;
    SetUI();
}

void MediaObject::OnVideoDownloadFailed() {
    currentStatus = MediaStatus::DOWNLOAD;
    SetUI();
}

// Leaves currentStatus alone, so the next ShowCached hides the progress again unless the status is
// DOWNLOADING.
void MediaObject::DownloadProgress(float progressCompleted) {
    _progressShown = true;
    _progress = progressCompleted;
    _downloadIconShown = false;
    ShowProgress();
    if (auto* image = download_image.Get()) image->SetEnabled(false);
}

// The running cycle is stopped first, so a repeated call restarts it instead of adding a second
// one. The wish is stored even when the card is far, for SetNearView to act on later.
void MediaObject::ToggleMediaAnimation(bool shouldStartAnim) {
    _animationWanted = shouldStartAnim;
    StopCoroutine(ANIMATION_TASK);
    if (shouldStartAnim && _nearView) StartCoroutine(StartMediaAnimation(), ANIMATION_TASK);
}

void MediaObject::SetNearView(bool near) {
    if (near && buildFace && !_faceBuilt) BuildFace();
    if (!near && _faceBuilt) DropFace();
    // A repeated call with the same value ends here; going on would hold or let go of the pictures
    // twice.
    if (near == _nearView) return;
    _nearView = near;
    HoldPictures(near);
    ToggleMediaAnimation(_animationWanted);
}

void MediaObject::SetShownName(const std::string& shownName) {
    _shownName = shownName;
    if (auto* text = mediaNameText.Get(); text && _faceBuilt) text->SetText(_shownName);
}

// buildFace has to run first, as it sets the references that the rest draws through. The picture
// drawn is the one last shown, which may be an animation frame and not the thumbnail.
void MediaObject::BuildFace() {
    buildFace(*this);
    _faceBuilt = true;
    ShowPicture();
    if (auto* text = mediaNameText.Get()) text->SetText(_shownName);
    if (auto* background = thumbnailBGImage.Get()) {
        background->sprite = _heldBackground;
        background->color = _backgroundColor;
    }
    ShowIcons();
    ShowProgress();
    if (auto* sign = downloadFailedObject.Get()) sign->SetActive(_failedShown);
}

// Every child of this object is destroyed, not only those buildFace made. The fields stay, ready
// for the next BuildFace.
void MediaObject::DropFace() {
    // The references read as absent once their objects are gone.
    for (engine::SceneObject* part : gameObject().children()) world().Destroy(*part);
    _faceBuilt = false;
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

// A far card has already let go of its pictures, so only a near one still has holds to give back.
void MediaObject::OnDestroy() {
    if (_nearView) HoldPictures(false);
}

// Three frames run 0, 1, 2, 1, 2 and so on; a single frame is shown once and the task ends. The
// wait comes first, so the picture already showing stays for one frame time.
engine::Task MediaObject::StartMediaAnimation() {
    const size_t n = mediaAnimationSprites.size();
    if (n == 0) co_return;
    // After the first pass the cycle resumes at the second frame: the first is an intro.
    for (size_t i = 0; i < n;) {
        co_await engine::WaitForSeconds{ANIMATION_FRAME_SECONDS};
        _shownPicture = mediaAnimationSprites[i];
        ShowPicture();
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
        // The effect is stopped and moved to the card's centre before it plays, so it starts there
        // and not where it last ran.
        particle->Stop();
        particle->Move(gui::PlacementOf(gameObject()).CanvasRect().Center());
    }
    if (gui::Animator* own = animator.Get()) own->SetBool("ShowAnim", true);
    if (particle) particle->Play();
}

void MediaObject::ShowDownloadFailed() {
    _failedShown = true;
    if (auto* sign = downloadFailedObject.Get()) sign->SetActive(true);
}

bool MediaObject::downloadFailedShown() const { return _failedShown; }

void MediaObject::OnPointerDown() {
    // The sign is cleared before the playlist hears of the tap, so a failure reported during that
    // call keeps its sign.
    _failedShown = false;
    if (auto* sign = downloadFailedObject.Get()) sign->SetActive(false);
    if (IPlaylist* list = playlist.Get()) list->OnMediaClicked(this);
    services::Log::Info("every time video clicked");
    IHubServices* services = hub.Get();
    // The tap has reached the playlist by now; without preferences it is just not counted. Without
    // analytics the count is still stored.
    if (!services || !services->preferences()) return;
    const int count = LocalStorage(*services->preferences()).IncreaseCounter(VIDEO_COUNT, 1);
    if (AnalyticsScript* analytics = services->analytics())
        analytics->SetUserProperty(VIDEO_COUNT, std::to_string(count));
}

// Runs on pausing and on resuming alike, so the icons match the disk again after files change in
// the meantime.
void MediaObject::OnApplicationPause(bool) { SetUI(); }

void MediaObject::Describe(nlohmann::json& out) const {
    out["mediaName"] = mediaName;
    out["status"] = static_cast<int>(currentStatus);
    out["extension"] = extension;
    out["frames"] = mediaAnimationSprites.size();
    out["nearView"] = _nearView;
    out["downloadFailed"] = downloadFailedShown();
}
