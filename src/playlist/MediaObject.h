// One media button of the grid: shows a video's thumbnail (cycling its animation
// frames), its name, a download or play icon, while a download runs a progress ring
// with a percentage, and after a failed download a "try again" sign until the next tap.
// Only while it is near the grid's view does it cycle its frames and hold its pictures,
// and, when its template says how to build them, have its pictures and texts at all.
// Its status says whether the video is cached; a press hands the
// button to the playlist. The references are set by the media-button template.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/IHubServices.h"
#include "files/IMedia.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Task.h"
#include "playlist/IPlaylist.h"

namespace gui {
class Animator;
class Image;
class Text;
}  // namespace gui

class MediaObject : public engine::Component, public IMedia {
public:
    static constexpr const char* WEBMEXTENTSION = ".webm";
    static constexpr const char* MP4EXTENTSION = ".mp4";
    static constexpr float ANIMATION_FRAME_SECONDS = 0.3f;

    // Scene references, set on the template.
    engine::Handle<gui::Image> thumbnailImage;
    engine::Handle<gui::Image> download_image;
    engine::Handle<gui::Image> downloadProgressRingImage;
    engine::Handle<gui::Image> thumbnailBGImage;
    engine::Handle<gui::Image> playImage;
    engine::Handle<gui::Text> mediaNameText;
    engine::Handle<gui::Text> downloadProgressPercentageText;
    engine::Handle<engine::SceneObject> downloadProgressObject;
    // The "try again" sign over the thumbnail after a tapped download failed.
    engine::Handle<engine::SceneObject> downloadFailedObject;

    // Set by the template: builds the card's pictures and texts under this object and sets
    // the references above. With it a card far from the grid's view has none of them, so
    // that a long catalogue costs little more than its rows: they are built when the card
    // comes near and let go when it leaves, and what they show is kept here meanwhile.
    // Without it the card keeps the parts it was built with.
    void (*buildFace)(MediaObject& media) = nullptr;

    engine::Handle<gui::Animator> animator;  // the button's own, on this object
    gui::SpritePtr thumbnailSprite;
    gui::SpritePtr downloadSprite;
    gui::SpritePtr playSprite;
    MediaStatus currentStatus = MediaStatus::DOWNLOAD;
    std::string mediaDownloadedName;
    engine::Handle<IPlaylist> playlist;  // receives the taps; not owned
    // Set by the playlist before the data: reads the cache, counts the taps.
    engine::Handle<IHubServices> hub;
    std::string mediaFileUrl;
    std::string mediaName;
    std::vector<gui::SpritePtr> mediaAnimationSprites;  // empty: no thumbnail animation
    std::string extension = WEBMEXTENTSION;

    // Fills a freshly cloned button; the steps and their order are in the definition.
    // `shownName` is the name on the button, in the app's language; `mediaName` names the
    // rhyme everywhere else.
    void SetMediaData(gui::SpritePtr thumbnailSprite, gui::SpritePtr thumbnailBGSprite,
                      engine::Handle<IPlaylist> playlist, gui::SpritePtr downloadbutton,
                      gui::SpritePtr playButton, std::string mediaFileUrl, std::string mediaName,
                      const std::string& shownName, const std::string& colorCode,
                      std::vector<gui::SpritePtr> thumbnailAnimationSprites, std::string mediaDownloadedName);
    // Status and extension from the cache on disk (".webm" first), then a redraw.
    void RefreshCurrentMediaStatus();
    // The icons for the current status and cache contents.
    void SetUI();
    // The name on the button, when the app's language changes.
    void SetShownName(const std::string& shownName);
    // The tap: bound to the pointer-down of the button on this object.
    void OnPointerDown();
    void ToggleMediaAnimation(bool shouldStartAnim);
    // Near the view (as from the start) the thumbnail, its background and its frames are
    // held and the frames cycle when animations are on; far from it they are let go.
    void SetNearView(bool near);
    bool nearView() const { return _nearView; }
    // Shows the "try again" sign; the next tap on the button takes it away.
    void ShowDownloadFailed();
    bool downloadFailedShown() const;

    // "#RRGGBB", "RRGGBB", "0xRRGGBB", optionally with an alpha pair; nullopt when what is
    // left after removing "0x" and "#" does not start with six hexadecimal digits.
    static std::optional<engine::Color> GetColor(const std::string& colorCode);

    // IMedia
    std::string GetMediaName() const override { return mediaName; }
    MediaStatus GetMediaStatus() const override { return currentStatus; }
    void SetMediaStatus(MediaStatus status) override { currentStatus = status; }
    std::string GetVideoDownloadableUrl() const override { return mediaFileUrl; }
    void OnVideoDownloadComplete() override;
    void OnVideoDownloadFailed() override;
    void DownloadProgress(float progressCompleted) override;
    void ToggleAnimationState(bool shouldStartAnim) override { ToggleMediaAnimation(shouldStartAnim); }
    std::string GetMediaDownlaodedName() const override { return mediaDownloadedName; }
    std::string GetMediaExtension() const override { return extension; }
    gui::SpritePtr GetSprite() const override { return thumbnailSprite; }
    void StartUpAnimation(gui::ParticleEffect* particle, bool showFastAnim) override;

    void Describe(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    engine::Task StartMediaAnimation();
    // Holds or lets go of the pictures only this button shows.
    void HoldPictures(bool hold);
    // The icons and the progress for the current status, the video's file there or not.
    void ShowCached(bool cached);
    // Whether the video's file with `ext` is in the hub's cache; without the hub it is not.
    bool IsCached(const std::string& ext);
    void BuildFace();
    void DropFace();
    // What the card shows, onto its parts.
    void ShowPicture();
    void ShowIcons();
    void ShowProgress();

    gui::SpritePtr _heldBackground;
    gui::SpritePtr _shownPicture;  // the thumbnail or the animation frame last shown
    std::string _shownName;
    engine::Color _backgroundColor{1, 1, 1, 1};
    bool _downloadIconShown = false, _playIconShown = false, _progressShown = false, _failedShown = false;
    float _progress = 0;
    bool _faceBuilt = false;
    bool _nearView = true;
    bool _animationWanted = false;
};
