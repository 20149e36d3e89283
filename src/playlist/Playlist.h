// The playlist controller of the main scene: builds the grid of media buttons from the
// catalogue "thumbnaildata", pops the first ones in, and decides what a tap on a button
// does (play, download, or tell the user a download is running). It owns its buttons
// for the life of the scene and holds each through a handle. Main thread only.
//
// The definitions are split by job: set-up, the grid and its animations in Playlist.cpp,
// playback sequencing in PlaylistPlayback.cpp, the grown-ups' view of the video cache in
// PlaylistCache.cpp, the answer to a failed tapped download in PlaylistDownloadFailed.cpp.
// The downloads themselves are its VideoDownloadFlow, made with the hooks the scene sets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/IHubServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"
#include "platform/engine/Template.h"
#include "playlist/IPlayer.h"
#include "playlist/IPlaylist.h"
#include "playlist/MediaButtonInfo.h"
#include "playlist/MediaObject.h"
#include "playlist/VideoDownloadFlow.h"

class FileUtils;
class MyScrollRect;

namespace gui {
class ParticleEffect;
}

class Playlist : public engine::Component, public IPlaylist {
public:
    // The longest the no-internet voice may hold back the one that follows it.
    static constexpr double NO_INTERNET_VOICE_SECONDS = 4;

    // Scene references.
    engine::Template mediaButtonTemplate;
    engine::Handle<MyScrollRect> bigThumbnailParent;  // buttons are cloned under its content
    engine::Handle<gui::ParticleEffect> mediaPoppingParticle;
    engine::Handle<engine::SceneObject> playerReference;  // carries the IPlayer
    // Set by the scene: the hub's sounds, settings, analytics and files (the catalogue, the
    // sprites, the video cache), handed on to each button. Without it the grid is empty.
    engine::Handle<IHubServices> hub;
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
    std::vector<engine::Handle<MediaObject>> videoThumbnails;
    engine::Handle<IPlayer> player;  // on playerReference's object
    // The media most recently given to the player; none at start.
    engine::Handle<IMedia> currentPlayingMedia;

    // IPlaylist
    IMedia* GetNextMedia() override;
    IMedia* GetPreviousMedia() override;
    // Only this playlist's own buttons are played or downloaded; any other media, or
    // none, changes nothing.
    void OnMediaClicked(IMedia* media) override;
    void OnMediaPlayerClosed() override;
    void ToggleMediaAnimations(bool shouldAnimate) override;

    // Set-up and the grid.
    void SerializeMediaButtonData();
    void SetThumbnails();
    engine::Task AnimateOnStart();
    bool GetSliderStatus() const { return mediaButtonData.shouldShowSlider; }
    std::string GetVideoDownloadableUrl(IMedia* media) const;
    // The buttons in catalogue order, as the download flow sees them.
    std::vector<engine::Handle<IMedia>> Buttons() const;
    // The names of every button, for the grown-ups' page.
    std::set<std::string> MediaNames() const;
    // The name of the media most recently given to the player; empty when none.
    std::string CurrentMediaName() const;
    IMedia* CurrentMedia() const { return currentPlayingMedia.Get(); }

    // Playback sequencing.
    // Takes the IPlayer of playerReference and registers the end-of-video and failure handlers.
    void HookUpPlayer();
    void PlayVideoIfNoAds(const engine::Handle<IMedia>& media);
    void SetPrepared();
    void SetLastPlayedMediaStatus();
    void OnVideoEnd();
    // The current media did not play: the player closes. When its cached file cannot be read
    // as a video, the file goes and the button offers the download again, as after a failed
    // download; otherwise (no player) the file stays.
    void OnVideoFailed(bool fileUnreadable);

    // The cached videos: each playable button with the bytes its file takes.
    struct CachedVideo {
        engine::Handle<IMedia> media;
        std::uintmax_t bytes = 0;
    };
    std::vector<CachedVideo> CachedVideos() const;
    // Deletes the cache folder of the button of that name only; the button shows it as not
    // downloaded. A video on screen in the player is left alone.
    void DeleteCachedVideo(const std::string& mediaName);

    // Answers a failed download the child asked for: the "try again" sign on its button
    // and a voice, after the no-internet one when the network was the trouble.
    void OnTappedDownloadFailed(IMedia& media, bool networkError);

    void Describe(nlohmann::json& out) const override;

protected:
    // The set-up, once, when the playlist is created: player, catalogue, grid.
    void Awake() override;
    // Tells the buttons whether they are near the view when the grid has moved or the
    // canvas changed shape, and names the rhymes again in a language just chosen.
    void Update() override;

private:
    // The code of the language the app shows ("en" without one).
    std::string ShownLanguage() const;
    // The handle of this playlist's button that is `media`; empty for any other media.
    engine::Handle<MediaObject> ButtonOf(const IMedia* media) const;
    // Near: within one view's width and height of the grid's view.
    void MarkButtonsNearTheView();
    // The hub's files; null without the hub.
    FileUtils* Files() const;
    // The download flow, made from downloadHooks and the hub's files and constants on first
    // use; none without a hub.
    VideoDownloadFlow* Downloads();
    engine::Task SayDownloadFailed(bool networkError);

    // The download flow of the buttons: the taps that concern downloads go to it.
    std::unique_ptr<VideoDownloadFlow> _downloadFlow;
    // The content's position and the canvas size the buttons were last marked for.
    std::optional<std::pair<engine::Vec2, engine::Vec2>> _markedFor;
    std::string _namesIn;  // the language the buttons' names are in
};
