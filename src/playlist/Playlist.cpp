/*
 * Builds the grid once at start-up and then keeps it current. The catalogue text is parsed into
 * rows, each row becomes a filled clone of the button template, and a coroutine pops the clones
 * in. From then on a per-frame check renames the buttons after a language change and marks again
 * which ones are near the view. Rows and buttons are matched by index, so both lists must keep the
 * same order. The hub is looked up anew at each use, and the lookups tolerate its absence.
 */
#include "playlist/Playlist.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "core/IHubServices.h"
#include "files/FileUtils.h"
#include "platform/engine/World.h"
#include "platform/services/Language.h"
#include "platform/services/Log.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Placement.h"
#include "playlist/MyScrollRect.h"
#include "settings/AppGlobalConst.h"

namespace {
constexpr const char* CATALOGUE = "thumbnaildata";
}

void Playlist::Awake() {
    HookUpPlayer();
    SerializeMediaButtonData();
    // Writes are synchronous, so none is under way here: any temporary left in the cache
    // belongs to a run that was killed mid-write.
    if (FileUtils* files = Files()) files->RemoveUnfinishedWrites();
    // Last, because it walks the rows parsed above and lists the cache, which has been cleaned by
    // now.
    SetThumbnails();
}

// A missing catalogue leaves an empty row list, not a stale one, so the grid is then built without
// buttons.
void Playlist::SerializeMediaButtonData() {
    FileUtils* files = Files();
    auto text = files ? files->GetAsset<std::optional<std::string>>(CATALOGUE) : std::nullopt;
    if (!text) {
        services::Log::Error("The playlist catalogue \"thumbnaildata\" is missing");
        mediaButtonData = {};
        return;
    }
    mediaButtonData = ParseVideoPlayerData(*text);
}

// Every path through here ends by starting the pop-in, which copes with an empty button list.
void Playlist::SetThumbnails() {
    auto* scroll = bigThumbnailParent.Get();
    engine::SceneObject* content = scroll ? scroll->content.Get() : nullptr;
    FileUtils* files = Files();
    if (!content || !mediaButtonTemplate) {
        services::Log::Error("The playlist has no grid or no media-button template");
    } else if (files) {
        // Recorded before the rows are named, so the first Update finds no language change and
        // does not name them all again.
        _namesIn = ShownLanguage();
        // Nothing is written to the cache while the grid is built.
        const FileUtils::CacheListing listing(*files);
        // Rows share their icons and often their pictures: each path is looked up once.
        std::unordered_map<std::string, gui::SpritePtr> sprites;
        std::unordered_map<std::string, std::vector<gui::SpritePtr>> animations;
        // Returns a reference into the map. It stays valid while later lookups add entries, which
        // matters because one SetMediaData call below makes four of these lookups.
        const auto sprite = [&](const std::string& path) -> const gui::SpritePtr& {
            auto found = sprites.find(path);
            if (found == sprites.end())
                found = sprites.emplace(path, files->GetAsset<gui::SpritePtr>(path)).first;
            return found->second;
        };
        videoThumbnails.reserve(mediaButtonData.mediaButtonInfo.size());
        for (const MediaButtonInfo& row : mediaButtonData.mediaButtonInfo) {
            engine::SceneObject& clone = world().Instantiate(mediaButtonTemplate, *content);
            auto* media = clone.GetComponent<MediaObject>();
            if (!media) {
                services::Log::Error("The media-button template has no MediaObject");
                world().Destroy(clone);
                // Stops instead of skipping: every clone comes from the same template, and a
                // skipped row would shift the buttons against the rows that Update matches by
                // index.
                break;
            }
            std::vector<gui::SpritePtr> frames;
            if (!row.mediaAnimationSpritesPath.empty()) {
                auto found = animations.find(row.mediaAnimationSpritesPath);
                if (found == animations.end())
                    found = animations
                                .emplace(row.mediaAnimationSpritesPath,
                                         files->GetAllAssets<gui::SpritePtr>(row.mediaAnimationSpritesPath))
                                .first;
                // A copy, since another row may name the same animation path; the copy is then
                // moved into the button.
                frames = found->second;
            }
            // Before the data: the button reads the cache through the hub as it is filled.
            media->hub = hub;
            media->SetMediaData(sprite(row.thumbnailPath), sprite(row.thumbnailBGPath),
                                engine::Handle<Playlist>(this), sprite(row.downloadButtonSpritPath),
                                sprite(row.playButtonSprite), row.mediaDownloadableUrl, row.mediaName,
                                std::string(row.NameIn(_namesIn)), row.colorCodeForThumbBG, std::move(frames),
                                row.fileDownloadName);
            // Shown only once it has its hub, pictures and name.
            clone.SetActive(true);
            videoThumbnails.emplace_back(media);
        }
        // Put the buttons in their cells now: the pop-in's particles start from a
        // button's position at the end of this very frame.
        if (auto* layout = content->GetComponent<gui::GridLayout>()) layout->Arrange();
        // Must follow the layout, as it compares the buttons' placed rectangles with the view.
        MarkButtonsNearTheView();
    }
    StartCoroutine(AnimateOnStart(), "AnimateOnStart");
}

// The first m buttons pop in one after another, half a second apart; the rest start together in
// one pass with the flag set to true. With m at 3 and ten buttons, the last seven would start
// after about 1.5 seconds. Handles are resolved again after each wait, because a button may have
// gone in the meantime.
engine::Task Playlist::AnimateOnStart() {
    const size_t m = AppGlobalConst::MAX_MEDIA_ANIMATION;
    const size_t t = videoThumbnails.size();
    // No scrolling until the last button has been started; the end of the coroutine turns it back
    // on.
    if (auto* scroll = bigThumbnailParent.Get()) scroll->SetEnabled(false);
    for (size_t i = 0; i < t; ++i) {
        if (i < m) {
            co_await engine::WaitForEndOfFrame{};
            if (MediaObject* media = videoThumbnails[i].Get())
                media->StartUpAnimation(mediaPoppingParticle.Get(), false);
            co_await engine::WaitForSeconds{0.5};
        } else if (MediaObject* media = videoThumbnails[i].Get()) {
            media->StartUpAnimation(mediaPoppingParticle.Get(), true);
        }
    }
    if (auto* scroll = bigThumbnailParent.Get()) scroll->SetEnabled(true);
}

std::string Playlist::ShownLanguage() const {
    IHubServices* shared = hub.Get();
    const services::Language* language = shared ? shared->language() : nullptr;
    return language ? language->code() : services::Language::ENGLISH;
}

void Playlist::Update() {
    // Comparing the codes each frame needs no change notice from the language service, and names
    // are set only when the code differs.
    if (const std::string language = ShownLanguage(); language != _namesIn) {
        _namesIn = language;
        const auto& rows = mediaButtonData.mediaButtonInfo;
        // Bounded by both lists, as the grid may hold fewer buttons than the catalogue has rows.
        for (size_t i = 0; i < rows.size() && i < videoThumbnails.size(); ++i)
            if (MediaObject* button = videoThumbnails[i].Get())
                button->SetShownName(std::string(rows[i].NameIn(language)));
    }
    auto* scroll = bigThumbnailParent.Get();
    const engine::SceneObject* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    // Before the first marking the optional is empty and so unequal to any pair, which forces one.
    if (_markedFor != std::pair{content->transform.anchoredPosition, world().canvasSize()})
        MarkButtonsNearTheView();
}

void Playlist::MarkButtonsNearTheView() {
    auto* scroll = bigThumbnailParent.Get();
    const engine::SceneObject* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) return;
    _markedFor = std::pair{content->transform.anchoredPosition, world().canvasSize()};
    const engine::Rect view = gui::PlacementOf(scroll->gameObject()).CanvasRect();
    // The view grown by its own size on each side. A view from x 0 to 1000 gives a range from
    // -1000 to 2000: a button starting at 1990 is near, one starting at 2000 is not, because the
    // comparisons are strict.
    const engine::Rect near{view.x - view.width, view.y - view.height, 3 * view.width, 3 * view.height};
    for (const engine::Handle<MediaObject>& media : videoThumbnails) {
        MediaObject* button = media.Get();
        if (!button) continue;
        const engine::Rect rect = gui::PlacementOf(button->gameObject()).CanvasRect();
        button->SetNearView(rect.x < near.x + near.width && rect.x + rect.width > near.x &&
                            rect.y < near.y + near.height && rect.y + rect.height > near.y);
    }
}

void Playlist::ToggleMediaAnimations(bool shouldAnimate) {
    for (const engine::Handle<MediaObject>& media : videoThumbnails)
        if (media) media->ToggleAnimationState(shouldAnimate);
}

std::string Playlist::GetVideoDownloadableUrl(IMedia* media) const {
    return media ? media->GetVideoDownloadableUrl() : "";
}

std::vector<engine::Handle<IMedia>> Playlist::Buttons() const {
    return {videoThumbnails.begin(), videoThumbnails.end()};
}

// Being a set, the result is sorted and equal names merge, so it can hold fewer entries than there
// are buttons.
std::set<std::string> Playlist::MediaNames() const {
    std::set<std::string> names;
    for (const engine::Handle<MediaObject>& media : videoThumbnails)
        if (media) names.insert(media->GetMediaName());
    return names;
}

std::string Playlist::CurrentMediaName() const {
    return currentPlayingMedia ? currentPlayingMedia->GetMediaName() : std::string();
}

FileUtils* Playlist::Files() const { return hub ? &hub->files() : nullptr; }

// The hub is tested before the stored flow, so a flow made earlier is not handed out once the hub
// is gone.
VideoDownloadFlow* Playlist::Downloads() {
    IHubServices* services = hub.Get();
    if (!services) return nullptr;
    if (!_downloadFlow)
        _downloadFlow =
            std::make_unique<VideoDownloadFlow>(downloadHooks, services->files(), services->appGlobalConst());
    return _downloadFlow.get();
}

// Matches by address only and never reads through the given pointer. The null test comes first
// because a handle whose button has gone also yields null and would otherwise match.
engine::Handle<MediaObject> Playlist::ButtonOf(const IMedia* media) const {
    if (media)
        for (const engine::Handle<MediaObject>& button : videoThumbnails)
            if (button.Get() == media) return button;
    return {};
}

void Playlist::Describe(nlohmann::json& out) const {
    out["buttons"] = videoThumbnails.size();
    out["shouldShowSlider"] = mediaButtonData.shouldShowSlider;
    out["currentPlayingMedia"] = CurrentMediaName();
}
