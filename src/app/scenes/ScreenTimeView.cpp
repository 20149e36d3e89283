/*
 * Puts the daily time limit into the scene: the break screen that covers the app, the warning
 * clock in the player, the keeper that drives both, and the tracker that follows what is watched.
 * The parts do not know each other's screens; BuildScreenTimeView hands them weakly bound
 * questions and actions on the player, the playlist and the dialogs. Control also runs back, as
 * the playlist asks the keeper whether it may play on, and the break screen's grown-ups button
 * leads to a dialog that can give more time. It has to run after the player view and the dialogs
 * are built.
 */
#include "app/scenes/ScreenTimeView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/scenes/Backdrop.h"
#include "app/scenes/DialogWidgets.h"
#include "app/scenes/RhymeScene.h"
#include "app/scenes/SceneStyle.h"
#include "core/Master.h"
#include "files/IMedia.h"
#include "history/WatchTracker.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/services/Tr.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/VideoPlayerManager.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/Playlist.h"
#include "screentime/BreakScreen.h"
#include "screentime/ScreenTime.h"
#include "screentime/ScreenTimeKeeper.h"
#include "ui/Dialogs.h"
#include "ui/LabelledAction.h"

namespace scenes {

namespace {

using ui::dialogs::Dialogs;

constexpr engine::Color CARD{1, 1, 1, 0.94f};
constexpr engine::Color CLOCK_PANEL{0.36f, 0.22f, 0.62f, 0.88f};
constexpr engine::Color TITLE{0.91f, 0.33f, 0.45f, 1};    // warm pink
constexpr engine::Color PIE_LEFT{1.0f, 0.82f, 0.22f, 1};  // sunny yellow: the time left
constexpr engine::Color PIE_LEFT_BEHIND{1, 1, 1, 0.3f};

// Anchored to the centre of the parent, `offset` from it.
void Centre(engine::SceneObject& object, engine::Vec2 size, engine::Vec2 offset = {0, 0}) {
    // The pivot is the centre too, so the offset moves the middle of the object: {0, -40} lifts
    // the break card 40 above the centre of the window.
    auto& t = object.transform;
    t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
    t.anchoredPosition = offset;
    t.sizeDelta = size;
}

// `sky` is the main screen's painted backdrop, shared rather than painted again: drawn
// over the whole window, it hides every part of the app below.
BreakScreen& AddBreakScreen(FileUtils& files, engine::Scene& scene, gui::Image* sky) {
    auto& root = scene.CreateObject("BreakScreen");
    root.transform.Stretch();
    // A root canvas of its own, not a child of the main one, so the sorting order decides that it
    // lies on top.
    root.AddComponent<gui::Canvas>().sortingOrder = BREAK_SORTING_ORDER;
    auto& backdrop = root.AddComponent<gui::Image>();  // takes every tap meant for the app below
    backdrop.cover = true;
    root.AddComponent<BackdropPainter>().sameAs = engine::Handle<gui::Image>(sky);
    // Added before the button below, whose click is bound to it.
    auto& screen = root.AddComponent<BreakScreen>();

    auto& card = scene.CreateObject("Card", &root);
    Centre(card, {900, 560}, {0, -40});
    auto& cardImage = card.AddComponent<gui::Image>();
    cardImage.panelColor = CARD;
    cardImage.cornerRadius = 60;
    // The card and its contents let taps through to the backdrop, which swallows them; the
    // grown-ups button is the one thing here that answers.
    cardImage.raycastTarget = false;
    AddPicture(files, card, "Picture", {270, 20, 360, 300}, "screentime/Break").raycastTarget = false;
    AddLabel(card, "Title", {30, 320, 840, 110}, BreakScreen::TITLE, 88, TITLE).raycastTarget = false;
    AddLabel(card, "Message", {30, 430, 840, 80}, BreakScreen::MESSAGE, 56, INK).raycastTarget = false;

    // In the window's bottom-right corner, whatever its shape.
    auto& grownUps = AddPillButton(files, root, "GrownUps", {0, 0, 280, 80}, N_("Grown-ups"), BUTTON_GREY);
    // The rectangle above supplies the size. The position is replaced here: 40 in from the right
    // edge and 20 up from the bottom.
    auto& corner = grownUps.gameObject().transform;
    corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
    corner.anchoredPosition = {-40, -20};
    OnClick(grownUps, screen, &BreakScreen::OnGrownUpsClicked);
    root.SetActive(false);
    return screen;
}

// The two choices a grown-up gets after the gate.
void AskGrownUp(Dialogs* manager, engine::Handle<ScreenTimeKeeper> keeper) {
    // A choice with an action leaves the dialog open.
    auto moreTime = [give = engine::BindWeak(keeper, &ScreenTimeKeeper::GiveExtraTime),
                     close = engine::BindWeak(manager, &Dialogs::CloseGenericDialog)] {
        // The extra time is granted before the dialog closes.
        give();
        close();
    };
    // EXTRA_MINUTES both picks the singular or plural wording and fills in the number, so the
    // label and the time named in the question cannot drift apart.
    std::vector<misc::LabelledAction> actions = {
        {TrFill(TrN("%d more minute", "%d more minutes", ScreenTime::EXTRA_MINUTES),
                {TrNumber(ScreenTime::EXTRA_MINUTES, 0)}),
         moreTime},
        {N_("Change limit"), engine::BindWeak(manager, &Dialogs::ShowGrownUpsDirect)},
    };
    manager->ShowGenericDialog(
        N_("Time is up"),
        TrFill(TrN("Give %d more minute today, or change the daily limit?",
                   "Give %d more minutes today, or change the daily limit?", ScreenTime::EXTRA_MINUTES),
               {TrNumber(ScreenTime::EXTRA_MINUTES, 0)}),
        actions, true);
}

// A white disc, smooth at its edge, to tint.
gui::SpritePtr PaintDisc() {
    constexpr int SIZE = 128;
    gui::ImageData image{SIZE, SIZE, std::make_unique<uint8_t[]>(SIZE * SIZE * 4)};
    // The centre is at 64 and the radius is 62, which keeps a clear margin of 2 pixels so the edge
    // is not cut off by the picture's border.
    const float c = SIZE / 2.0f, r = c - 2;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // Measured from the middle of the pixel, hence the added half.
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            uint8_t* p = &image.pixels[(y * SIZE + x) * 4];
            // Pure white, so the tint of an image shows as its exact colour.
            p[0] = p[1] = p[2] = 255;
            // Alpha falls from full to nothing over one pixel around the radius: a distance of
            // 61.5 gives 255, 62 gives 127 and 62.5 gives 0.
            p[3] = static_cast<uint8_t>(255 * std::clamp(r - d + 0.5f, 0.0f, 1.0f));
        }
    return std::make_shared<gui::Sprite>("Disc", std::move(image));
}

// Plain pointers to objects the scene holds, meant to be turned into handles straight after
// building.
struct WarningClock {
    engine::SceneObject* object = nullptr;
    gui::Image* pie = nullptr;
    gui::Text* text = nullptr;
};

// In the player's top-right corner: a sunny pie that shrinks as the last minutes go, so
// that a child who cannot read numbers sees how much is left, and the minutes beside it
// for grown-ups.
WarningClock AddWarningClock(engine::SceneObject& playerView) {
    WarningClock clock;
    auto& object = playerView.world().CreateObject("ScreenTimeClock", &playerView);
    auto& t = object.transform;
    t.anchorMin = t.anchorMax = {1, 0};
    t.pivot = {1, 0};
    t.anchoredPosition = {-28, 28};
    // The panel's corner radius of 70 is half this height, so its ends are half circles.
    t.sizeDelta = {300, 140};
    auto& panel = object.AddComponent<gui::Image>();
    panel.panelColor = CLOCK_PANEL;
    panel.cornerRadius = 70;
    panel.raycastTarget = false;

    // One painted disc serves both the face and the pie; they differ in tint and size.
    const gui::SpritePtr disc = PaintDisc();
    auto& face = object.world().CreateObject("Face", &object);
    Place(face, {14, 14, 112, 112});
    auto& faceImage = face.AddComponent<gui::Image>();
    faceImage.sprite = disc;
    faceImage.color = PIE_LEFT_BEHIND;
    faceImage.raycastTarget = false;
    auto& pie = object.world().CreateObject("Pie", &object);
    // Shares its centre with the face, as 20 + 50 and 14 + 56 are both 70, and leaves a rim of 6
    // around it. As the pie shrinks, the pale face shows through behind it.
    Place(pie, {20, 20, 100, 100});
    clock.pie = &pie.AddComponent<gui::Image>();
    clock.pie->sprite = disc;
    clock.pie->color = PIE_LEFT;
    clock.pie->radialFill = true;
    clock.pie->raycastTarget = false;

    clock.text = &AddLabel(object, "Time", {130, 0, 160, 140}, "", 56, WHITE);
    clock.text->raycastTarget = false;
    // Hidden at first; the keeper gets a handle to the object to show it by.
    object.SetActive(false);
    clock.object = &object;
    return clock;
}

}  // namespace

void BuildScreenTimeView(const MainScreen& screen, Dialogs& dialogs) {
    engine::Scene& scene = *screen.scene;
    Playlist& playlist = *screen.playlist;
    // The player may be null here. The handles made from it are then empty, and the rest is still
    // built.
    auto screenHandle = engine::Handle<VideoSceneUIManager>(screen.player);
    // The video adapter is a component on the player's listener object, so it is reached in two
    // steps, and either one may come up empty.
    engine::SceneObject* video = screen.player ? screen.player->playerListenerObject.Get() : nullptr;
    auto adapter =
        engine::Handle<VideoPlayerManager>(video ? video->GetComponent<VideoPlayerManager>() : nullptr);
    auto playlistHandle = playlist.handle<Playlist>();

    // Found by the name the main screen's builder gave it. Without it the break screen is passed a
    // null picture to share.
    engine::SceneObject* sky = screen.canvas->Find("Background");
    BreakScreen& breakScreen =
        AddBreakScreen(screen.hub->files(), scene, sky ? sky->GetComponent<gui::Image>() : nullptr);
    breakScreen.hub = engine::Handle<IHubServices>(screen.hub);

    auto& watchers = scene.CreateObject("ScreenTime");
    auto& keeper = watchers.AddComponent<ScreenTimeKeeper>();
    // Kept in a variable because the keeper and the tracker both ask it.
    auto isOpen = engine::BindWeak(screenHandle, &VideoSceneUIManager::IsVideoPlayerOpened);
    keeper.isPlayerOpen = isOpen;
    keeper.isVideoPlaying = engine::BindWeak(adapter, &VideoPlayerManager::IsVideoPlaying);
    // Goes through the home button's own handler, so a player closed by the time limit takes the
    // same path as one closed by a tap.
    keeper.closePlayer = engine::BindWeak(screenHandle, &VideoSceneUIManager::OnHomeButtonClicked);
    keeper.breakScreen = breakScreen.handle<BreakScreen>();
    keeper.hub = breakScreen.hub;
    if (Master* hub = screen.hub.Get()) keeper.platform = &hub->platform();
    VideoSceneUIManager* ui = screenHandle.Get();
    // The clock lives inside the player's view, so without that view there is none and the
    // keeper's warning handles stay unset.
    if (engine::SceneObject* view = ui ? ui->videoPlayerObject.Get() : nullptr) {
        const WarningClock clock = AddWarningClock(*view);
        keeper.warningClock = clock.object->handle();
        keeper.warningPie = engine::Handle<gui::Image>(clock.pie);
        keeper.warningText = engine::Handle<gui::Text>(clock.text);
    }
    // Without the keeper nothing limits the time.
    playlist.mayPlayOn =
        engine::BindWeakOr(true, keeper.handle<ScreenTimeKeeper>(), &ScreenTimeKeeper::MayPlayOn);
    // The dialog manager is the weak target and the keeper travels along as a handle, so the break
    // screen keeps neither of them alive.
    breakScreen.askGrownUp = engine::BindWeak(&dialogs, &AskGrownUp, keeper.handle<ScreenTimeKeeper>());

    auto& tracker = watchers.AddComponent<history::WatchTracker>();
    if (Master* hub = screen.hub.Get()) tracker.platform = &hub->platform();
    // The playlist is asked for its current name only while the player is open; a closed player
    // counts as no video, given as an empty name.
    tracker.currentVideo = [isOpen,
                            currentName = engine::BindWeak(playlistHandle, &Playlist::CurrentMediaName)] {
        return isOpen() ? currentName() : std::string();
    };
    // The same check the keeper uses, so the limit and the history agree on what counts as
    // playing.
    tracker.isPlaying = keeper.isVideoPlaying;
    tracker.position = engine::BindWeak(adapter, &VideoPlayerManager::Position);
    tracker.duration = engine::BindWeak(adapter, &VideoPlayerManager::Duration);
    tracker.seek = engine::BindWeak(adapter, &VideoPlayerManager::SeekToSeconds);
    // The end of a video is reported by the adapter, not asked for like the values above, so it is
    // connected only when there is an adapter.
    if (VideoPlayerManager* player = adapter.Get())
        player->SetMediaEndReached(engine::BindWeak(&tracker, &history::WatchTracker::OnVideoEnded));
}

}  // namespace scenes
