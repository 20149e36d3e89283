/*
 * Builds the player screen over the rhyme grid: backdrop, zooming video panel, touch ripples and a
 * sliding control bar, then the controllers that run them. The first half of BuildPlayerView
 * creates the objects, and the second half hands them to VideoSceneUIManager, SeekBarController
 * and PictureClearance and connects the buttons. The playlist gets hooks back into the screen
 * controller, and the controller reads the current media from the playlist. The scene, canvas,
 * hub, grid and playlist of the MainScreen must exist beforehand; its player field is filled in
 * here for later builders.
 */
#include "app/scenes/PlayerView.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "app/scenes/RhymeScene.h"
#include "app/scenes/SceneStyle.h"
#include "core/Master.h"
#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/Scene.h"
#include "platform/services/Tr.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchRipple.h"
#include "platform/ui/VideoImage.h"
#include "player/PictureClearance.h"
#include "player/SeekBarController.h"
#include "player/VideoPlayerManager.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/MyScrollRect.h"
#include "playlist/Playlist.h"

namespace scenes {

namespace {

constexpr engine::Color BUTTON_PURPLE{0.52f, 0.36f, 0.80f, 1};
constexpr engine::Color BAR_PANEL{0.16f, 0.10f, 0.32f, 0.78f};
constexpr engine::Color TRACK{1, 1, 1, 0.35f};
constexpr engine::Color SUNNY{1.0f, 0.82f, 0.22f, 1};
constexpr float BAR_HEIGHT = 176;
constexpr float BAR_MARGIN = 18;          // below the bar
constexpr float PICTURE_GAP = 12;         // between the bar and a picture moved clear of it
// Must exceed the bar's height plus its margin, 176 + 18 = 194, or a strip of the hidden bar would
// stay in view. A taller bar needs a larger offset.
constexpr float BAR_HIDDEN_OFFSET = 260;  // slides the hidden bar below the screen
constexpr float PAUSED_SYMBOL_SIZE = 260;

// A round purple "skip" icon: two white triangles and a bar, pointing right or left.
// Drawn at 2x2 samples per pixel so the edges are smooth.
std::shared_ptr<gui::Sprite> PaintSkipIcon(const char* name, bool forward) {
    constexpr int SIZE = 256;
    // Four bytes per pixel, red, green, blue and alpha, in rows from y = 0; the buffer is moved
    // into the sprite at the end.
    gui::ImageData image{SIZE, SIZE, std::make_unique<uint8_t[]>(SIZE * SIZE * 4)};
    auto inside = [forward](float x, float y) -> int {  // 0 outside, 1 circle, 2 white mark
        const float c = SIZE / 2.0f;
        const float dx = x - c, dy = y - c;
        // The disc has a radius of 122 in a 256 square, which leaves a clear rim of 6 pixels so
        // the smoothed edge is not cut off.
        if (dx * dx + dy * dy > (c - 6) * (c - 6)) return 0;
        const float u = forward ? dx : -dx;  // mark drawn pointing right, mirrored for back
        const float h = 46;
        // A triangle 50 wide whose half height falls from 46 at its left side to 0 at its tip;
        // halfway, at left + 25, it reaches 23 above and below the centre line.
        auto triangle = [&](float left) {
            return u >= left && u <= left + 50 && std::abs(dy) <= h * (1 - (u - left) / 50);
        };
        // The triangles span -62 to -12 and -14 to 36, overlapping by 2 so that they join, and the
        // bar follows from 40 to 56. All of it lies well within the disc, so the test for the
        // circle can come first.
        if (triangle(-62) || triangle(-14) || (u >= 40 && u <= 56 && std::abs(dy) <= h)) return 2;
        return 1;
    };
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            int circle = 0, mark = 0;
            for (float sy : {0.25f, 0.75f})
                for (float sx : {0.25f, 0.75f}) {
                    // A sample on the white mark counts for the circle too, so mark never exceeds
                    // circle and the mark does not punch a hole in the alpha.
                    int s = inside(x + sx, y + sy);
                    circle += s >= 1;
                    mark += s == 2;
                }
            uint8_t* p = &image.pixels[(y * SIZE + x) * 4];
            const float m = mark / 4.0f;
            // Colour blends from purple to white by the share of mark samples, and alpha carries
            // the circle's coverage separately. With one mark sample of four, m = 0.25 and red is
            // 255 * (0.52 * 0.75 + 0.25), stored as 163. A rim pixel with three circle samples
            // keeps full purple at alpha 191, and pixels outside are purple at alpha 0, so no dark
            // fringe shows when the icon is scaled.
            p[0] = static_cast<uint8_t>(255 * (BUTTON_PURPLE.r * (1 - m) + m));
            p[1] = static_cast<uint8_t>(255 * (BUTTON_PURPLE.g * (1 - m) + m));
            p[2] = static_cast<uint8_t>(255 * (BUTTON_PURPLE.b * (1 - m) + m));
            p[3] = static_cast<uint8_t>(255 * circle / 4);
        }
    }
    return std::make_shared<gui::Sprite>(name, std::move(image));
}

// Anchored to the bar's left edge, centred vertically.
void PlaceInBar(engine::SceneObject& object, float x, float width, float height) {
    auto& t = object.transform;
    t.anchorMin = t.anchorMax = {0, 0.5f};
    t.pivot = {0, 0.5f};
    t.anchoredPosition = {x, 0};
    t.sizeDelta = {width, height};
}

// The button is returned; callers that also need its picture, to change it later or give it a
// mirrored version, receive it through imageOut, which may be null.
gui::Button& AddIconButton(engine::Scene& scene, engine::SceneObject& bar, const char* name, float x,
                           float size, gui::SpritePtr sprite, gui::Image** imageOut = nullptr) {
    auto& object = scene.CreateObject(name, &bar);
    PlaceInBar(object, x, size, size);
    auto& image = object.AddComponent<gui::Image>();
    image.sprite = std::move(sprite);
    image.preserveAspect = true;
    if (imageOut) *imageOut = &image;
    return object.AddComponent<gui::Button>();
}

// The bar's states on the integer "VideoPlayerControl": 1 slides it in, 0 out.
gui::AnimatorControllerPtr MakeControlBarController() {
    using gui::AnimatedProperty;
    auto controller = std::make_shared<gui::AnimatorController>();
    controller->defaultState = "Hidden";
    // Hidden holds the bar off screen and transparent from the start, before any parameter is set.
    // Show is fully opaque at 0.15 s, before the slide ends at 0.25 s, while Hide starts fading
    // only at 0.1 s, when the bar is already moving.
    controller->clips = {
        {"Hidden",
         0,
         false,
         {{AnimatedProperty::PositionY, {{0, BAR_HIDDEN_OFFSET}}}, {AnimatedProperty::Alpha, {{0, 0}}}}},
        {"Show",
         0.25f,
         false,
         {{AnimatedProperty::PositionY, {{0, BAR_HIDDEN_OFFSET}, {0.25f, 0}}},
          {AnimatedProperty::Alpha, {{0, 0}, {0.15f, 1}}}}},
        {"Hide",
         0.35f,
         false,
         {{AnimatedProperty::PositionY, {{0, 0}, {0.35f, BAR_HIDDEN_OFFSET}}},
          {AnimatedProperty::Alpha, {{0.1f, 1}, {0.35f, 0}}}}},
    };
    using Mode = gui::Condition::Mode;
    // Nothing leads back to Hidden: a bar that has slid out rests at the end of Hide, so Hide
    // needs its own way to Show. Hidden has no transition for 0, so a 0 before the first showing
    // plays nothing.
    controller->transitions = {
        {"Hidden", "Show", {{"VideoPlayerControl", Mode::Equals, 1}}},
        {"Hide", "Show", {{"VideoPlayerControl", Mode::Equals, 1}}},
        {"Show", "Hide", {{"VideoPlayerControl", Mode::Equals, 0}}},
    };
    return controller;
}

// The video panel zooms in from slightly smaller once "Zoom" is set.
gui::AnimatorControllerPtr MakeZoomController() {
    using gui::AnimatedProperty;
    auto controller = std::make_shared<gui::AnimatorController>();
    controller->defaultState = "Normal";
    // ZoomIn overshoots to 1.02 at 0.22 s before settling. It ends on scale 1, the same as Normal,
    // so the panel can stay in that state without a transition back.
    controller->clips = {
        {"Normal", 0, false, {{AnimatedProperty::Scale, {{0, 1}}}}},
        {"ZoomIn", 0.3f, false, {{AnimatedProperty::Scale, {{0, 0.86f}, {0.22f, 1.02f}, {0.3f, 1}}}}},
    };
    controller->transitions = {{"", "ZoomIn", {{"Zoom", gui::Condition::Mode::If, 0}}}};
    return controller;
}

// The seek bar is one tall invisible press area with a thin track, its fill and a knob inside.
// Those parts ignore presses, so each touch reaches the object that carries the slider. Size and
// position of the fill and knob along the track are left to the slider, which gets handles to
// both.
gui::Slider& AddSeekBar(FileUtils& files, engine::Scene& scene, engine::SceneObject& bar, float x,
                        float width) {
    auto& object = scene.CreateObject("SeekBar", &bar);
    PlaceInBar(object, x, width, 96);   // tall, so small fingers find it
    object.AddComponent<gui::Image>();  // no picture: catches the presses
    auto bar_sprite = files.GetAsset<gui::SpritePtr>("ui/Bar");

    auto& track = scene.CreateObject("Track", &object);
    // Anchored to both ends of the press area with no extra width, so the track is as wide as the
    // seek bar, while its height stays 22 within the 96 that catch presses.
    track.transform.anchorMin = {0, 0.5f};
    track.transform.anchorMax = {1, 0.5f};
    track.transform.sizeDelta = {0, 22};
    auto& trackImage = track.AddComponent<gui::Image>();
    trackImage.sprite = bar_sprite;
    trackImage.color = TRACK;
    trackImage.raycastTarget = false;

    auto& fill = scene.CreateObject("Fill", &track);
    auto& fillImage = fill.AddComponent<gui::Image>();
    fillImage.sprite = bar_sprite;
    fillImage.color = SUNNY;
    fillImage.raycastTarget = false;

    // A child of the whole seek bar and created after the track, so it is drawn over the track and
    // the fill.
    auto& knob = scene.CreateObject("Handle", &object);
    knob.transform.sizeDelta = {60, 60};
    auto& knobImage = knob.AddComponent<gui::Image>();
    knobImage.sprite = files.GetAsset<gui::SpritePtr>("ui/ToggleKnob");
    knobImage.raycastTarget = false;

    auto& slider = object.AddComponent<gui::Slider>();
    slider.fill = fill.handle();
    slider.handle = knob.handle();
    return slider;
}

}  // namespace

void BuildPlayerView(MainScreen& screen) {
    engine::Scene& scene = *screen.scene;
    engine::SceneObject& canvas = *screen.canvas;
    FileUtils& files = screen.hub->files();

    // The grid gets a canvas of its own, switched off while the player covers it.
    auto& gridCanvas = screen.grid->gameObject().AddComponent<gui::Canvas>();

    auto& view = scene.CreateObject("VideoPlayer", &canvas);
    view.transform.Stretch();
    // The view starts scaled to nothing, yet active, so it is built and wired without covering the
    // grid; the screen controller gets its handle below.
    view.transform.localScale = {0, 0, 0};
    auto& background = view.AddComponent<gui::Image>();  // also keeps taps off the grid below
    background.cover = true;                             // the starry sky is not stretched

    // Border, video and paused sign are children of this panel and so zoom as one; the ripple and
    // the control bar hang on the view instead and keep their size.
    auto& panel = scene.CreateObject("VideoPanel", &view);
    panel.transform.Stretch();
    auto& zoom = panel.AddComponent<gui::Animator>();
    zoom.SetController(MakeZoomController());

    // Created before the video, so the picture is drawn over this light panel.
    auto& border = scene.CreateObject("PlayerBorder", &panel);
    Stretch(border, 16, 16, 16, 16);
    auto& borderImage = border.AddComponent<gui::Image>();
    borderImage.panelColor = engine::Color{1, 1, 1, 0.9f};
    borderImage.cornerRadius = 28;
    borderImage.raycastTarget = false;

    auto& video = scene.CreateObject("Video", &panel);
    video.transform.Stretch();
    auto& fitter = video.AddComponent<gui::RatioFitter>();
    fitter.aspectMode = gui::RatioFitter::AspectMode::FitInParent;
    // A starting shape only: the screen controller holds the fitter and can change it for the
    // video at hand.
    fitter.aspectRatio = 16.0f / 9.0f;
    // Clear bars: a picture of another shape sits on the player's own backdrop.
    video.AddComponent<gui::VideoImage>().barColor = {0, 0, 0, 0};
    // The screen controller, the seek controller and the playlist are each handed this video
    // object further down, rather than the component.
    auto& adapter = video.AddComponent<VideoPlayerManager>();
    (void)adapter;

    // The large play sign over a paused picture.
    auto& paused = scene.CreateObject("PausedSymbol", &panel);
    paused.transform.sizeDelta = {PAUSED_SYMBOL_SIZE, PAUSED_SYMBOL_SIZE};  // centred
    auto& pausedImage = paused.AddComponent<gui::Image>();
    pausedImage.sprite = files.GetAsset<gui::SpritePtr>("videoplayerui/Play");
    pausedImage.preserveAspect = true;
    auto& pausedButton = paused.AddComponent<gui::Button>();
    // Inactive until the screen controller, which gets its handle, shows it; a press on it runs
    // the same handler as the bar's play button.
    paused.SetActive(false);

    // Where each touch on the player lands, shown at once.
    auto& rippleObject = scene.CreateObject("TouchRipple", &view);
    // Covers the whole view, but is created before the control bar, so the bar lies above the
    // ripples.
    rippleObject.transform.Stretch();
    auto& ripple = rippleObject.AddComponent<gui::TouchRipple>();

    // The control bar along the bottom.
    auto& bar = scene.CreateObject("ControlBar", &view);
    auto& bt = bar.transform;
    bt.anchorMin = {0, 1};
    bt.anchorMax = {1, 1};
    bt.pivot = {0.5f, 1};
    bt.anchoredPosition = {0, -BAR_MARGIN};
    // The anchors span the full width, so the negative width is an inset: 20 on either side,
    // making the bar 1240 wide in a view of 1280. With the pivot on its lower edge the bar covers
    // heights 18 to 194 above the bottom.
    bt.sizeDelta = {-40, BAR_HEIGHT};
    auto& barPanel = bar.AddComponent<gui::Image>();
    barPanel.panelColor = BAR_PANEL;
    barPanel.cornerRadius = 44;
    bar.AddComponent<gui::Animator>().SetController(MakeControlBarController());
    bar.SetActive(false);

    gui::Image* homeImage = nullptr;
    gui::Image* playPauseImage = nullptr;
    // Home and PlayPause get no sprite here; their images go to the screen controller, which can
    // then set the picture. Along the bar the slots run 24 to 148, 170 to 278, 296 to 432, 450 to
    // 558, then the seek bar from 590 to 990 and the next video from 1024 to 1200. Widening one
    // means moving those after it.
    auto& home = AddIconButton(scene, bar, "Home", 24, 124, nullptr, &homeImage);
    gui::Image* previousImage = nullptr;
    gui::Image* nextImage = nullptr;
    auto& previous =
        AddIconButton(scene, bar, "Previous", 170, 108, PaintSkipIcon("Previous", false), &previousImage);
    auto& playPause = AddIconButton(scene, bar, "PlayPause", 296, 136, nullptr, &playPauseImage);
    auto& next = AddIconButton(scene, bar, "Next", 450, 108, PaintSkipIcon("Next", true), &nextImage);
    // Right to left the rhymes run from the right, and the skip arrows point their way; the
    // play sign points as every player's does.
    previousImage->mirroredSprite = PaintSkipIcon("PreviousMirrored", true);
    nextImage->mirroredSprite = PaintSkipIcon("NextMirrored", false);
    gui::Slider& seekBar = AddSeekBar(files, scene, bar, 590, 400);

    auto& upNext = scene.CreateObject("UpNext", &bar);
    PlaceInBar(upNext, 1024, 176, 122);
    // Centred, the 122 tall frame would leave 27 above it in the 176 tall bar, too little for a
    // label starting 38 higher. Moved down by 16 the frame starts at 43, and the label fits from 5
    // to 39.
    upNext.transform.anchoredPosition.y = 16;  // leaves room for the label above it
    auto& upNextFrame = upNext.AddComponent<gui::Image>();
    upNextFrame.panelColor = SUNNY;
    upNextFrame.cornerRadius = 18;
    auto& upNextButton = upNext.AddComponent<gui::Button>();
    auto& thumb = scene.CreateObject("Thumbnail", &upNext);
    Stretch(thumb, 6, 6, 6, 6);
    auto& upNextImage = thumb.AddComponent<gui::Image>();
    upNextImage.preserveAspect = true;
    // The thumbnail fills most of the frame, so it must let presses through to the button on the
    // frame.
    upNextImage.raycastTarget = false;
    auto& label = scene.CreateObject("UpNextLabel", &upNext);
    Place(label, {0, -38, 176, 34});
    auto& labelText = label.AddComponent<gui::Text>();
    labelText.font = BOLD_FONT;
    labelText.fontSize = 28;
    labelText.bold = true;
    labelText.color = WHITE;
    labelText.raycastTarget = false;
    labelText.SetSourceText(N_("Up next"));

    // The touch effect of the main screen, above the grid and below the player.
    auto& touchEffect = scene.CreateObject("TouchParticle", &canvas);
    touchEffect.transform.Stretch();
    auto& particles = touchEffect.AddComponent<gui::ParticleEffect>();
    particles.raycastTarget = false;
    // Created after the view, the effect would be drawn over the player; taking the view's index
    // slips it in just before.
    touchEffect.SetSiblingIndex(view.GetSiblingIndex());

    // The controllers.
    auto& controllerObject = scene.CreateObject("VideoSceneUIManager", &canvas);
    auto& screenController = controllerObject.AddComponent<VideoSceneUIManager>();
    auto& seekController = seekBar.gameObject().AddComponent<SeekBarController>();
    auto& clearance = controllerObject.AddComponent<PictureClearance>();
    clearance.picture = video.GetComponent<gui::VideoImage>();
    clearance.controlBar = bar.GetComponent<gui::Animator>();
    // Height kept free at the bottom while the controls show: 18 + 176 + 12 = 206. It is summed
    // from the bar's own constants, so it follows a change in the layout.
    clearance.controlsHeight = BAR_MARGIN + BAR_HEIGHT + PICTURE_GAP;

    screenController.videoPlayerObject = view.handle();
    screenController.playerListenerObject = video.handle();
    screenController.hub = engine::Handle<IHubServices>(screen.hub);
    screenController.playlistObject = screen.playlist->gameObject().handle();
    screenController.controlPanel = bar.handle();
    screenController.playerBorder = border.handle();
    screenController.pause_playImage = playPauseImage;
    screenController.homeButtonImage = homeImage;
    screenController.videoSceneBGImage = &background;
    screenController.upNextImage = &upNextImage;
    screenController.seekBarSlider = &seekBar;
    screenController.videoPanelAnim = &zoom;
    screenController.videoPlayerControlAnim = bar.GetComponent<gui::Animator>();
    screenController.mainPanelScrollRect = static_cast<gui::ScrollView*>(screen.grid);
    screenController.onTouchParticleSystem = &particles;
    screenController.thumbnailCanvas = &gridCanvas;
    screenController.aspectRatioFitter = &fitter;
    screenController.seekBarController = &seekController;
    screenController.pausedSymbol = paused.handle();
    screenController.upNextObject = upNext.handle();
    screenController.touchRipple = ripple.handle<gui::TouchRipple>();
    screenController.currentMedia = engine::BindWeak(screen.playlist, &Playlist::CurrentMedia);

    // The two controllers refer to each other, so both must have been created before either is
    // wired.
    seekController.videoPlayerUIManager = &screenController;
    seekController.seekbarListenerObject = video.handle();
    seekController.playerListenerObject = video.handle();

    screen.playlist->playerReference = video.handle();
    // Publishes the controller for whoever builds next: BuildMainButtons gives it the switch for
    // the main buttons only if this is set.
    screen.player = &screenController;

    // Handlers hold handles: a press arriving as the scene goes finds nothing to call.
    auto call = [&screenController](auto member, auto... values) {
        return engine::BindWeak(&screenController, member, values...);
    };
    home.onClick.Add(call(&VideoSceneUIManager::OnHomeButtonClicked));
    // The playlist closes the player through the Home button's own handler, so both ways out do
    // the same work.
    screen.playlist->closePlayer = call(&VideoSceneUIManager::OnHomeButtonClicked);
    screen.playlist->downloadHooks.refreshUpNext = call(&VideoSceneUIManager::RefreshUpNext);
    playPause.onClick.Add(call(&VideoSceneUIManager::OnPlayPauseButtonClicked));
    pausedButton.onClick.Add(call(&VideoSceneUIManager::OnPlayPauseButtonClicked));
    upNextButton.onClick.Add(call(&VideoSceneUIManager::OnUpnextClicked));
    // The fixed argument picks the direction: 0 for the previous rhyme, 1 for the next.
    previous.onClick.Add(call(&VideoSceneUIManager::OnDirectionButtonClicked, 0));
    next.onClick.Add(call(&VideoSceneUIManager::OnDirectionButtonClicked, 1));
    // The seek bar's controller hears each press and release before the screen's.
    seekBar.onPointerDown.Add(engine::BindWeak(&seekController, &SeekBarController::OnPointerDown));
    // The order of the Add calls decides who hears first, so the screen's handler has to stay
    // after the seek controller's, here and for the release.
    seekBar.onPointerDown.Add(call(&VideoSceneUIManager::OnPointerDown));
    seekBar.onPointerUp.Add(engine::BindWeak(&seekController, &SeekBarController::OnPointerUp));
    // The seek bar owns the event, so it is there whenever its callback runs.
    seekBar.onPointerUp.Add(call(&VideoSceneUIManager::OnPointerUp, &seekBar));
}

}  // namespace scenes
