// The playlist controller of the main scene: builds the grid of media buttons from the
// catalogue "thumbnaildata", pops the first ones in, and decides what a tap on a button
// does (play, download, or tell the user a download is running). It owns its buttons
// for the life of the scene. Main thread only.
//
// The definitions are split by concern: set-up and animations in Playlist.cpp, playback
// sequencing in PlaylistPlayback.cpp, downloads in PlaylistDownload.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"
#include "platform/engine/Template.h"
#include "playlist/IPlaylist.h"
#include "playlist/MediaButtonInfo.h"
#include "playlist/VideoDownloadFlow.h"

class IPlayer;
class MyScrollRect;
class Toast;
class VideoDownloadFlow;
class VideoSceneUIManager;

namespace gui {
class ParticleEffect;
}

class Playlist : public engine::Component, public IPlaylist {
public:
    // The toasts of the grid, for grown-ups.
    static constexpr const char* DOWNLOADING_TOAST = "Downloading Video !!";
    static constexpr const char* NO_INTERNET_TOAST = "No Internet Connection !!";
    static constexpr const char* IN_PROGRESS_TOAST = "Video Download In Progress !!";

    // The longest the no-internet voice may hold back the one that follows it.
    static constexpr double NO_INTERNET_VOICE_SECONDS = 4;

    Playlist();
    ~Playlist() override;

    // Scene references.
    engine::Template mediaButtonTemplate;
    engine::Handle<MyScrollRect> bigThumbnailParent;  // buttons are cloned under its content
    engine::Handle<gui::ParticleEffect> mediaPoppingParticle;
    engine::Handle<engine::SceneObject> playerReference;  // carries the IPlayer
    engine::Handle<VideoSceneUIManager> videoSceneUiManager;
    engine::Handle<Toast> toastMessenger;
    // Set by the scene: what the download flow asks of it (toasts, sounds, the downloader),
    // read when the first download starts.
    VideoDownloadFlow::Hooks downloadHooks;
    // Set by the scene: leaves the player for the grid when a video ends without autoplay
    // or cannot play.
    std::function<void()> closePlayer;
    // Set by the scene: shows or hides the main screen's buttons.
    std::function<void(bool shown)> showMainControls;

    // Set by the scene: whether the next video may start by itself when one ends (the
    // daily screen-time limit); absent means always.
    std::function<bool()> mayPlayOn;

    VideoPlayerData mediaButtonData;
    // The buttons in catalogue order.
    std::vector<IMedia*> videoThumbnails;
    engine::Handle<IPlayer> player;  // on playerReference's object
    // The media most recently given to the player; none at start.
    IMedia* currentPlayingMedia = nullptr;

    // IPlaylist
    IMedia* GetNextMedia() override;
    IMedia* GetPreviousMedia() override;
    void OnMediaClicked(IMedia* media) override;
    void OnMediaPlayerClosed() override;
    void ToggleMediaAnimations(bool shouldAnimate) override;

    // Set-up and the grid.
    void SerializeMediaButtonData();
    void SetThumbnails();
    engine::Task AnimateOnStart();
    bool GetSliderStatus() const { return mediaButtonData.shouldShowSlider; }
    std::string GetVideoDownloadableUrl(IMedia* media) const;

    // Playback sequencing.
    // Takes the IPlayer of playerReference and registers the end-of-video and failure handlers.
    void HookUpPlayer();
    void PlayVideoIfNoAds(IMedia* media);
    void SetPrepared();
    void SetLastPlayedMediaStatus();
    void OnVideoEnd();
    // The current media did not play: the player closes. When its cached file cannot be read
    // as a video, the file goes and the button offers the download again, as after a failed
    // download; otherwise (no player) the file stays.
    void OnVideoFailed(bool fileUnreadable);

    // The cached videos: each playable button with the bytes its file takes.
    struct CachedVideo {
        IMedia* media = nullptr;
        std::uintmax_t bytes = 0;
    };
    std::vector<CachedVideo> CachedVideos() const;
    // Deletes that video's cache folder only; its button shows it as not downloaded. A
    // video on screen in the player is left alone.
    void DeleteCachedVideo(IMedia* media);

    // Downloads.
    void DownloadVideo(IMedia* media);
    void StartVideoDownload(IMedia* media);
    void OnDownloadCompleted();
    void StartAutoDownload();
    // Answers a failed download the child asked for: the "try again" sign on its button
    // and a voice, after the no-internet one when the network was the trouble.
    void OnTappedDownloadFailed(IMedia& media, bool networkError);

    void Describe(nlohmann::json& out) const override;

protected:
    // The set-up, once, when the playlist is created: player, catalogue, grid.
    void Awake() override;

private:
    engine::Task SayDownloadFailed(bool networkError);

    // The download flow, made on first use by the download operations.
    std::unique_ptr<VideoDownloadFlow> _downloadFlow;
};
