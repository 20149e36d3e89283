// The player screen's controller: opens the player view when the adapter reports a
// started video, shows the control bar and hides it 5 s after the latest show, tells a
// short single tap from a double tap or a long press, keeps the seek bar in step with
// playback, runs the play/pause, previous, next, up-next and home buttons, and closes the
// view. It also plays the welcome sound on the first launch and the touch effect on the
// main screen.
//
// For a child: every touch on the player shows a ripple where it landed at once, while
// the tap decision runs; a video paused by the button or Space keeps a large play sign
// in the middle and the control bar up; the up-next preview never shows the video that
// is playing; and until a video's first picture is ready its thumbnail shows, not black.
// The large backdrop is decoded as the player opens, beside the frame loop, shows once it is
// ready, and is let go when the player closes.
// One per main scene; main thread only.
#pragma once

#include <functional>

#include "core/IHubServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/engine/Task.h"
#include "platform/ui/Sprite.h"

namespace engine {
class SceneObject;
}
namespace gui {
class Animator;
class RatioFitter;
class Canvas;
class Image;
class ParticleEffect;
class ScrollView;
class Slider;
class TouchRipple;
class VideoImage;
}  // namespace gui
class IMedia;
class IPlayer;
class IPlaylist;
class MainSceneUserInput;
class PlayerSceneUserInput;
class SeekBarController;
class VideoPlayerManager;

class VideoSceneUIManager : public engine::Component {
public:
    static constexpr float CONTROL_SHOW_SECONDS = 5.0f;
    static constexpr float TAP_DECISION_SECONDS = 0.3f;
    static constexpr float LONG_PRESS_SECONDS = 0.2f;

    // The live controller of the main scene; null when none.
    static VideoSceneUIManager* instance;

    // Scene references.
    engine::Handle<IHubServices> hub;
    engine::Handle<engine::SceneObject> videoPlayerObject;
    engine::Handle<engine::SceneObject> playerListenerObject;
    engine::Handle<engine::SceneObject> playlistObject;
    engine::Handle<engine::SceneObject> controlPanel;
    engine::Handle<engine::SceneObject> playerBorder;
    engine::Handle<gui::Image> pause_playImage;
    engine::Handle<gui::Image> homeButtonImage;
    engine::Handle<gui::Image> videoSceneBGImage;
    engine::Handle<gui::Image> upNextImage;
    engine::Handle<gui::Slider> seekBarSlider;
    engine::Handle<gui::Animator> videoPanelAnim;
    engine::Handle<gui::Animator> videoPlayerControlAnim;
    engine::Handle<gui::ScrollView> mainPanelScrollRect;
    engine::Handle<gui::ParticleEffect> onTouchParticleSystem;
    engine::Handle<gui::Canvas> thumbnailCanvas;
    // Set by the scene: shows or hides the main screen's buttons.
    std::function<void(bool shown)> showMainControls;
    engine::Handle<PlayerSceneUserInput> userInput;
    engine::Handle<MainSceneUserInput> mainSceneUserInput;
    engine::Handle<gui::RatioFitter> aspectRatioFitter;
    engine::Handle<SeekBarController> seekBarController;
    // The large play sign over the picture, shown while paused; a tap on it plays.
    engine::Handle<engine::SceneObject> pausedSymbol;
    // The up-next preview's object, hidden when there is nothing else to play.
    engine::Handle<engine::SceneObject> upNextObject;
    engine::Handle<gui::TouchRipple> touchRipple;
    // Set by the scene: the media the playlist last gave the player, or null.
    std::function<IMedia*()> currentMedia;

    gui::SpritePtr pauseSprite, playSprite, homeButtonSprite, videoSceneBGSprite;
    // How long the current touch has lasted, and the first touch of the latest frame with one.
    float touchDuration = 0;
    engine::Touch touch;

    // Buttons and the seek bar.
    void OnPlayPauseButtonClicked();
    // 0 is previous; any other value is next.
    void OnDirectionButtonClicked(int directionType);
    void OnUpnextClicked();
    void OnHomeButtonClicked();
    void OnPointerDown();
    void OnPointerUp(gui::Slider* sliderValue);

    void ShowVideoPlayer();
    void HideVideoPlayer();
    bool IsVideoPlayerOpened() const;
    void ShowVideoPlayerControl();
    void HideVideoPlayerControl();
    void MoveSlider(float value);
    void ResetSlider() { MoveSlider(0); }
    void SetNextClicked(const gui::SpritePtr& sprite);
    // The playlist's next media on the preview, or the preview hidden when the next one
    // is the video playing (or there is none).
    void RefreshUpNext();
    // Paused with the play/pause button or Space, and not resumed since.
    bool pausedByUser() const { return _pausedByUser; }
    void OnPrepared();
    void OnTimeChanged();
    // The main screen was touched at a canvas position.
    void OnMouseDown(engine::Vec3 position);
    void SeekForward() {}
    void SeekBack() {}

    void Describe(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task SingleOrDouble();
    // Once the frame's calls are done (the playlist sets its current media after opening
    // it): the coming video's thumbnail as the picture's placeholder, and the preview.
    engine::Task ShowComingVideo();
    void SetPausedByUser(bool paused);
    // The player's backdrop is held while the player is open, and only then.
    void HoldBackdrop(bool hold);
    void ShowBackdropOnceDecoded();
    // Whether the seek bar follows playback this frame: in the frames that show a new
    // picture, so that the frames between two pictures have nothing to draw, and at least
    // every SEEK_BAR_SECONDS (a paused video, a file without pictures).
    bool SeekBarDue();
    void FindBackKeyHandlers();
    void HandleKeys();
    // Plays `media` through the playlist when there is one; nothing otherwise.
    void PlayThroughPlaylist(IPlaylist* list, bool next);

    // Each alive as long as the object it was found on.
    engine::Handle<IPlayer> player;
    engine::Handle<IPlaylist> playlist;
    engine::Handle<VideoPlayerManager> videoPlayerManager;
    engine::Handle<engine::SceneObject> _playerObject;
    bool _pausedByUser = false;
    bool _backdropHeld = false;
    static constexpr double SEEK_BAR_SECONDS = 0.5;
    double _seekBarFollowed = -SEEK_BAR_SECONDS;
};
