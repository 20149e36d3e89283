/*
 * Runs the player screen: opens and closes the view, shows and hides the control bar, and turns
 * taps, keys and buttons into calls on the player and the playlist. Opening is driven by the
 * player's started callback, which leads to ShowVideoPlayer; closing goes through HideVideoPlayer.
 * Whether the screen is open is read from the view's scale, and Update uses that to decide if
 * touches, keys and the seek bar are handled. _pausedByUser is the other shared state: while it is
 * set, the control bar is not hidden.
 */
#include "player/VideoSceneUIManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "device/AudioSource.h"
#include "device/SoundClips.h"
#include "device/Sounds.h"
#include "files/FileUtils.h"
#include "files/IMedia.h"
#include "files/MediaStatus.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchRipple.h"
#include "platform/ui/VideoImage.h"
#include "player/PlayerSceneUserInput.h"
#include "player/SeekBarController.h"
#include "player/VideoPlayerManager.h"
#include "playlist/IPlayer.h"
#include "playlist/IPlaylist.h"
#include "settings/UserSetting.h"
#include "ui/MainSceneUserInput.h"

VideoSceneUIManager* VideoSceneUIManager::instance = nullptr;

namespace {

// An empty handle is skipped, but a null sprite is assigned and clears the image.
template <class T>
void SetSprite(const engine::Handle<T>& image, const gui::SpritePtr& sprite) {
    if (auto* target = image.Get()) target->sprite = sprite;
}

}  // namespace

void VideoSceneUIManager::Awake() { instance = this; }

void VideoSceneUIManager::OnDestroy() {
    // Cleared only while it still points here, so that a manager which took over in its own Awake
    // keeps its place.
    if (instance == this) instance = nullptr;
    HoldBackdrop(false);
}

void VideoSceneUIManager::HoldBackdrop(bool hold) {
    // Repeating the current state does nothing, which keeps each Hold paired with a single LetGo.
    // Without a sprite the flag stays unset, so a later call can still take the hold.
    if (hold == _backdropHeld || !videoSceneBGSprite) return;
    _backdropHeld = hold;
    if (!hold) return videoSceneBGSprite->LetGo();
    // The hold comes before decoding() is asked below, because holding is what can set the
    // decoding going.
    videoSceneBGSprite->Hold();
    // Shown from the frame it is ready on; drawn before, it would be decoded in that frame.
    SetSprite(videoSceneBGImage, videoSceneBGSprite->decoding() ? nullptr : videoSceneBGSprite);
}

// Called from Update while the player is open. It fills the image that HoldBackdrop left empty,
// and once a sprite is set the check on it makes further calls do nothing.
void VideoSceneUIManager::ShowBackdropOnceDecoded() {
    auto* image = videoSceneBGImage.Get();
    if (_backdropHeld && image && !image->sprite && !videoSceneBGSprite->decoding())
        image->sprite = videoSceneBGSprite;
}

void VideoSceneUIManager::Start() {
    if (IHubServices* services = hub.Get()) {
        FileUtils& files = services->files();
        pauseSprite = files.GetAsset<gui::SpritePtr>("videoplayerui/Pause");
        playSprite = files.GetAsset<gui::SpritePtr>("videoplayerui/Play");
        homeButtonSprite = files.GetAsset<gui::SpritePtr>("videoplayerui/Home");
        videoSceneBGSprite = files.GetAsset<gui::SpritePtr>("videoplayerui/VideoPlayerSceneBG");
    }

    SetSprite(pause_playImage, pauseSprite);
    SetSprite(homeButtonImage, homeButtonSprite);
    SetSprite(videoSceneBGImage, videoSceneBGSprite);

    _playerObject = playerListenerObject;
    if (auto* object = _playerObject.Get()) {
        player = engine::Handle<IPlayer>(*object, object->GetComponent<IPlayer>());
        videoPlayerManager =
            engine::Handle<VideoPlayerManager>(*object, object->GetComponent<VideoPlayerManager>());
    }
    if (auto* object = playlistObject.Get())
        playlist = engine::Handle<IPlaylist>(*object, object->GetComponent<IPlaylist>());
    // Must come before onMouseDown is subscribed below, since this call may be what fills in
    // mainSceneUserInput.
    FindBackKeyHandlers();
    if (player) {
        // SetVideoPath on the adapter raises this callback, so opening a video is also what brings
        // up the player screen.
        player->SetPlayerStartedAction(engine::BindWeak(this, &VideoSceneUIManager::ShowVideoPlayer));
        player->SetPrepared(engine::BindWeak(this, &VideoSceneUIManager::OnPrepared));
    }
    if (auto* input = mainSceneUserInput.Get())
        input->onMouseDown.Add(engine::BindWeak(this, &VideoSceneUIManager::OnMouseDown));

    if (IHubServices* services = hub.Get()) {
        UserSetting* settings = services->usersettings();
        // A count of 0 or 1 plays the welcome sound; from the second session on it is left out.
        if (settings && settings->appSessionCount() <= 1 && services->sounds())
            services->sounds()->PlayAudio(SoundClips::WELCOME);
    }
    if (auto* scroll = mainPanelScrollRect.Get()) scroll->SetHorizontalNormalizedPosition(0);
    ResetSlider();
}

void VideoSceneUIManager::FindBackKeyHandlers() {
    // The two handlers are built with the dialogs; whichever builder ran first, the whole
    // scene exists by now.
    for (engine::SceneObject* root : world().Roots()) {
        // A handler that is already set is kept, and otherwise the first one found among the roots
        // is taken.
        if (!userInput) userInput = root->GetComponentInChildren<PlayerSceneUserInput>(true);
        if (!mainSceneUserInput) mainSceneUserInput = root->GetComponentInChildren<MainSceneUserInput>(true);
    }
    if (auto* input = userInput.Get()) {
        if (!input->videoSceneUIManager) input->videoSceneUIManager = this;
    }
    // The two handlers are enabled in opposition, so one press of the back key is not answered by
    // both the main screen and the player.
    const bool opened = IsVideoPlayerOpened();
    if (auto* input = userInput.Get()) input->SetEnabled(opened);
    if (auto* input = mainSceneUserInput.Get()) input->SetEnabled(!opened);
}

void VideoSceneUIManager::Update() {
    const engine::Input& input = world().input();
    const bool opened = IsVideoPlayerOpened();
    if (opened) ShowBackdropOnceDecoded();
    if (input.touchCount() > 0 && opened) {
        // Adds up the time over all frames with a finger down, and goes back to 0 in the first
        // frame without a touch or with the player closed.
        touchDuration += world().time().deltaTime();
        // Kept in a member because SingleOrDouble reads the tap count after its wait, when a
        // second tap may have replaced this touch.
        touch = input.GetTouch(0);
        // Answered at once; the tap decision below takes its 0.3 s.
        if (touch.phase == engine::TouchPhase::Began)
            if (auto* ripple = touchRipple.Get()) ripple->Play(touch.position);
        if (touch.phase == engine::TouchPhase::Ended && touchDuration < LONG_PRESS_SECONDS)
            StartCoroutine(SingleOrDouble(), "SingleOrDouble");
    } else {
        touchDuration = 0;
    }
    auto* seekBar = seekBarController.Get();
    // SeekBarDue comes last because it records the time when it says yes; asked while the bar is
    // held, it would use up an update that never happens.
    if (opened && seekBar && seekBar->isSliderAllowed && SeekBarDue()) OnTimeChanged();
    if (opened) HandleKeys();
}

// The bar follows each new picture, and without one it still moves once SEEK_BAR_SECONDS have gone
// by, so it does not depend on pictures alone.
bool VideoSceneUIManager::SeekBarDue() {
    engine::SceneObject* object = _playerObject.Get();
    auto* video = object ? object->GetComponent<gui::VideoImage>() : nullptr;
    services::IVideoPlayback* playback = video ? video->playback() : nullptr;
    const double now = world().time().unscaledTime();
    if (!(playback && playback->HasNewFrame()) && now - _seekBarFollowed < SEEK_BAR_SECONDS) return false;
    // Stored for both causes, so a new picture also restarts the waiting time.
    _seekBarFollowed = now;
    return true;
}

void VideoSceneUIManager::HandleKeys() {
    const engine::Input& input = world().input();
    // A keyboard's media keys do what the player's buttons do; stop leaves the video.
    if (input.GetKeyDown(engine::Key::Space) || input.GetKeyDown(engine::Key::AudioPlay))
        OnPlayPauseButtonClicked();
    if (input.GetKeyDown(engine::Key::Left) || input.GetKeyDown(engine::Key::AudioPrev))
        OnDirectionButtonClicked(0);
    if (input.GetKeyDown(engine::Key::Right) || input.GetKeyDown(engine::Key::AudioNext))
        OnDirectionButtonClicked(1);
    if (input.GetKeyDown(engine::Key::AudioStop)) OnHomeButtonClicked();
}

// Waits to see whether a second tap follows. Taps at 0 s and 0.2 s leave a count of 2 in the touch
// by the time the first wait ends, so the control bar is not brought up.
engine::Task VideoSceneUIManager::SingleOrDouble() {
    co_await engine::WaitForSeconds{TAP_DECISION_SECONDS};
    if (touch.tapCount == 1) ShowVideoPlayerControl();
    StopCoroutine("SingleOrDouble");
}

// The exact comparison works because opening writes a scale of exactly 1 and closing writes 0. A
// missing view or a scale in between counts as closed.
bool VideoSceneUIManager::IsVideoPlayerOpened() const {
    auto* view = videoPlayerObject.Get();
    if (!view) return false;
    const engine::Vec3 scale = view->transform.localScale;
    return scale.x == 1 && scale.y == 1 && scale.z == 1;
}

// Can run several times for one video, and again when the next video starts in the open player.
// The block below is for the change from closed to open; what follows it is repeated each time and
// must stay repeatable.
void VideoSceneUIManager::ShowVideoPlayer() {
    if (!IsVideoPlayerOpened()) {
        // Decoded beside the frame loop: the frame that opens the player does not wait for it.
        HoldBackdrop(true);
        world().ScreenChanged();
        if (auto* view = videoPlayerObject.Get()) view->transform.localScale = {1, 1, 1};
        if (auto* fitter = aspectRatioFitter.Get()) {
            fitter->SetEnabled(false);
            // The picture keeps its own shape inside the whole view, whatever the shapes of
            // the video and the window: a portrait video fills a portrait window.
            fitter->gameObject().transform.Stretch();
        }
        if (hub) hub->PauseMusic();
        if (auto* border = playerBorder.Get()) border->SetActive(false);
        if (auto* panel = controlPanel.Get()) panel->SetActive(true);
        if (auto* anim = videoPanelAnim.Get()) anim->SetBool("Zoom", true);
        if (auto* input = userInput.Get()) input->SetEnabled(true);
        if (auto* input = mainSceneUserInput.Get()) input->SetEnabled(false);
        if (auto* canvas = thumbnailCanvas.Get()) canvas->SetEnabled(false);
    }
    // A video that was just opened plays by itself, whatever the button showed before.
    SetSprite(pause_playImage, pauseSprite);
    // Has to come before ShowVideoPlayerControl, which schedules the hide only when the video is
    // not paused by the user.
    SetPausedByUser(false);
    ShowVideoPlayerControl();
    // A repeated start replaces the one still waiting, so the placeholder is set once for them
    // together.
    StopCoroutine("ShowComingVideo");
    StartCoroutine(ShowComingVideo(), "ShowComingVideo");
}

engine::Task VideoSceneUIManager::ShowComingVideo() {
    // The current media is asked for after the rest of the frame has run, so a choice made later
    // in the same frame still counts.
    co_await engine::WaitForEndOfFrame{};
    IMedia* coming = currentMedia ? currentMedia() : nullptr;
    if (auto* object = _playerObject.Get())
        if (auto* video = object->GetComponent<gui::VideoImage>())
            video->placeholder = coming ? coming->GetSprite() : nullptr;
    RefreshUpNext();
}

void VideoSceneUIManager::ShowVideoPlayerControl() {
    if (auto* anim = videoPlayerControlAnim.Get()) anim->SetInteger("VideoPlayerControl", 1);
    // Drops the hide scheduled earlier, so the full delay counts from the latest call and not from
    // the first.
    CancelInvoke();
    // A paused video keeps its controls in reach.
    if (!_pausedByUser)
        Invoke("HideVideoPlayerControl", CONTROL_SHOW_SECONDS, [this] { HideVideoPlayerControl(); });
}

void VideoSceneUIManager::HideVideoPlayerControl() {
    // Checked again at the moment of hiding, as the pause may have come after the hide was
    // scheduled.
    if (_pausedByUser) return;
    if (auto* anim = videoPlayerControlAnim.Get()) anim->SetInteger("VideoPlayerControl", 0);
}

// Flag and symbol are changed together here; setting the flag directly would leave the symbol
// showing the old state.
void VideoSceneUIManager::SetPausedByUser(bool paused) {
    _pausedByUser = paused;
    if (auto* symbol = pausedSymbol.Get()) symbol->SetActive(paused);
}

void VideoSceneUIManager::HideVideoPlayer() {
    world().ScreenChanged();
    // A zero scale takes the view out of the drawing walk and makes IsVideoPlayerOpened false, so
    // Update stops handling keys and touches for the player.
    if (auto* view = videoPlayerObject.Get()) view->transform.localScale = {0, 0, 0};
    SetPausedByUser(false);
    if (player) player->Stop();
    if (playlist) {
        playlist->OnMediaPlayerClosed();
        playlist->ToggleMediaAnimations(true);
    }
    IHubServices* services = hub.Get();
    UserSetting* settings = services ? services->usersettings() : nullptr;
    // Opening the player paused the music; it comes back only if the user's setting has it on.
    if (settings && settings->GetBGMusicVal()) {
        if (AudioSource* music = services->musicSource()) music->Play();
    }
    if (auto* input = userInput.Get()) input->SetEnabled(false);
    if (auto* input = mainSceneUserInput.Get()) input->SetEnabled(true);
    if (auto* canvas = thumbnailCanvas.Get()) canvas->SetEnabled(true);
    // Sprites and clips are shared and go when their last holder does; the video picture
    // is the one large thing a closed player would otherwise keep.
    if (auto* object = _playerObject.Get()) {
        if (auto* video = object->GetComponent<gui::VideoImage>()) video->ReleasePicture();
    }
    HoldBackdrop(false);
}

// Unlike HideVideoPlayer alone, this also brings back the main screen's controls. The back key and
// the media stop key end here too.
void VideoSceneUIManager::OnHomeButtonClicked() {
    HideVideoPlayer();
    if (showMainControls) showMainControls(true);
}

void VideoSceneUIManager::OnPlayPauseButtonClicked() {
    if (!player) return;
    // The player itself is asked, not _pausedByUser, so a video that stopped for another reason is
    // started by the first press.
    if (!player->IsVideoPlaying()) {
        player->Play();
        SetSprite(pause_playImage, pauseSprite);
        SetPausedByUser(false);
    } else {
        player->Pause();
        SetSprite(pause_playImage, playSprite);
        SetPausedByUser(true);
    }
    // Either way the bar shows what happened, and hides again only once playing.
    ShowVideoPlayerControl();
}

// The chosen media goes through OnMediaClicked, the same entry the playlist has for a click on an
// item, so both ways of starting a video stay alike.
void VideoSceneUIManager::PlayThroughPlaylist(IPlaylist* list, bool next) {
    // No playable media (an empty grid, nothing cached): the button does nothing.
    if (IMedia* media = next ? list->GetNextMedia() : list->GetPreviousMedia()) list->OnMediaClicked(media);
}

void VideoSceneUIManager::OnDirectionButtonClicked(int directionType) {
    // 0 means previous and any other value next; HandleKeys passes 0 and 1.
    if (playlist) PlayThroughPlaylist(playlist.Get(), directionType != 0);
}

void VideoSceneUIManager::OnUpnextClicked() {
    if (playlist) PlayThroughPlaylist(playlist.Get(), true);
}

void VideoSceneUIManager::OnPointerDown() {
    services::Log::Info("&&&&&&&&OnPointerDown&&&&");
    // Pauses without setting _pausedByUser, so that OnPointerUp can still tell whether the video
    // was paused before the bar was touched.
    if (player) player->Pause();
}

void VideoSceneUIManager::OnPointerUp(gui::Slider* sliderValue) {
    if (!player) return;
    // Read before SetPausedByUser(false) below wipes it.
    const bool wasPaused = _pausedByUser;
    player->Play();
    services::Log::Info("&&&&&&&&OnPointerUp&&&&");
    // The slider's value is used as a fraction of the length: 0.5 in a 120 s video seeks to 60 s.
    if (videoPlayerManager && sliderValue) videoPlayerManager->Seek(sliderValue->value());
    if (videoPlayerManager) videoPlayerManager->Play();
    SetSprite(pause_playImage, pauseSprite);
    SetPausedByUser(false);
    if (wasPaused) ShowVideoPlayerControl();  // the hide a paused video held back
}

void VideoSceneUIManager::MoveSlider(float value) {
    // Set without notifying, so that a move made by playback is not reported as a change by the
    // user.
    if (auto* slider = seekBarSlider.Get()) slider->SetValueWithoutNotify(value);
}

void VideoSceneUIManager::SetNextClicked(const gui::SpritePtr& sprite) { SetSprite(upNextImage, sprite); }

void VideoSceneUIManager::RefreshUpNext() {
    IMedia* next = playlist ? playlist->GetNextMedia() : nullptr;
    // With one video cached the "next" one wraps round to the one playing.
    const bool other = next && next->GetMediaStatus() != MediaStatus::PLAYING;
    // When there is no other video the old sprite can stay, since the whole object is hidden by
    // the next step.
    if (other) SetNextClicked(next->GetSprite());
    if (auto* object = upNextObject.Get()) object->SetActive(other);
}

// The first picture of a new video is ready: the bar is reset and the playlist is asked again what
// comes next.
void VideoSceneUIManager::OnPrepared() {
    ResetSlider();
    RefreshUpNext();
}

void VideoSceneUIManager::OnTimeChanged() {
    if (!videoPlayerManager) return;
    // At 30 s of a 120 s video the value is 0.25.
    const float value = static_cast<float>(videoPlayerManager->GetSliderValue());
    // No length yet (0 / 0) or a position without one: leave the bar where it is.
    if (!std::isfinite(value)) return;
    MoveSlider(value);
}

void VideoSceneUIManager::OnMouseDown(engine::Vec3 position) {
    // The touch effect belongs to the main screen; the open player answers touches with its own
    // ripple in Update.
    if (IsVideoPlayerOpened()) return;
    // Canvas pixels are the scene's world units, so the touch point is the effect's point.
    if (auto* effect = onTouchParticleSystem.Get()) {
        effect->Move({position.x, position.y});
        effect->Play();
    }
}

void VideoSceneUIManager::Describe(nlohmann::json& out) const {
    out["opened"] = IsVideoPlayerOpened();
    out["touchDuration"] = touchDuration;
    out["controlBarShown"] =
        videoPlayerControlAnim ? videoPlayerControlAnim->GetInteger("VideoPlayerControl") : 0;
    // The name must match the one given to Invoke in ShowVideoPlayerControl, or a waiting hide is
    // not found.
    out["hidePending"] = IsInvoking("HideVideoPlayerControl");
    out["pausedByUser"] = _pausedByUser;
}
