#include "app/scenes/ScreenTimeView.h"

#include "app/scenes/DialogWidgets.h"
#include "app/scenes/RhymeScene.h"
#include "app/scenes/SceneStyle.h"
#include "core/Master.h"
#include "files/IMedia.h"
#include "history/WatchTracker.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/services/VideoPlayback.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/VideoImage.h"
#include "player/VideoPlayerManager.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/Playlist.h"
#include "screentime/BreakScreen.h"
#include "screentime/ScreenTime.h"
#include "screentime/ScreenTimeKeeper.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"
#include "ui/LabelledAction.h"
#include "ui/SettingsDialog.h"

namespace scenes {

namespace {

using ui::dialogs::Dialogs;

constexpr engine::Color CARD{1, 1, 1, 0.94f};
constexpr engine::Color CLOCK_PANEL{0.36f, 0.22f, 0.62f, 0.88f};
constexpr engine::Color TITLE{0.91f, 0.33f, 0.45f, 1};  // warm pink

// `backdrop` is the main screen's sky, shared rather than painted again.
BreakScreen& AddBreakScreen(engine::Scene& scene, gui::SpritePtr backdrop) {
    auto& root = scene.CreateObject("BreakScreen");
    root.transform.Stretch();
    root.AddComponent<gui::Canvas>().sortingOrder = BREAK_SORTING_ORDER;
    auto& sky = root.AddComponent<gui::Image>();  // takes every tap meant for the app below
    sky.sprite = std::move(backdrop);
    auto& screen = root.AddComponent<BreakScreen>();

    auto& card = scene.CreateObject("Card", &root);
    Place(card, {190, 40, 900, 560});
    auto& cardImage = card.AddComponent<gui::Image>();
    cardImage.panelColor = CARD;
    cardImage.cornerRadius = 60;
    cardImage.raycastTarget = false;
    AddPicture(card, "Picture", {270, 20, 360, 300}, "screentime/Break").raycastTarget = false;
    AddLabel(card, "Title", {30, 320, 840, 110}, BreakScreen::TITLE, 88, TITLE).raycastTarget = false;
    AddLabel(card, "Message", {30, 430, 840, 80}, BreakScreen::MESSAGE, 56, INK).raycastTarget = false;

    OnClick(AddPillButton(root, "GrownUps", {960, 620, 280, 80}, "Grown-ups", BUTTON_GREY), screen,
            &BreakScreen::OnGrownUpsClicked);
    root.SetActive(false);
    return screen;
}

// The two choices a grown-up gets after the gate.
void AskGrownUp(engine::Handle<Dialogs> dialogs, engine::Handle<IHubServices> hub) {
    Dialogs* manager = dialogs.Get();
    if (!manager) return;
    auto closeChoices = [dialogs] {
        if (Dialogs* d = dialogs.Get())
            if (auto* generic = d->genericDialog()) generic->Close();
    };
    std::vector<misc::LabelledAction> actions = {
        {"15 more minutes",
         [closeChoices, hub] {
             if (IHubServices* services = hub.Get())
                 if (auto* preferences = services->preferences()) ScreenTime(*preferences).GiveExtraTime();
             closeChoices();
         }},
        {"Change limit",
         [dialogs] {
             Dialogs* d = dialogs.Get();
             if (!d) return;
             d->ShowDialogDirect(Dialogs::DialogType::Settings);
             if (auto* settings =
                     dynamic_cast<ui::dialogs::SettingsDialog*>(d->dialog(Dialogs::DialogType::Settings)))
                 settings->ShowGrownUps();
         }},
    };
    manager->ShowGenericDialog("Time is up", "Give 15 more minutes today, or change the daily limit?",
                               actions, true);
}

// The minutes left, in the player's top-right corner.
engine::SceneObject& AddWarningClock(engine::SceneObject& playerView, gui::Text*& text) {
    auto& clock = playerView.world().CreateObject("ScreenTimeClock", &playerView);
    auto& t = clock.transform;
    t.anchorMin = t.anchorMax = {1, 0};
    t.pivot = {1, 0};
    t.anchoredPosition = {-28, 28};
    t.sizeDelta = {170, 76};
    auto& panel = clock.AddComponent<gui::Image>();
    panel.panelColor = CLOCK_PANEL;
    panel.cornerRadius = 38;
    panel.raycastTarget = false;
    text = &AddLabel(clock, "Time", {0, 0, 170, 72}, "", 48, WHITE);
    text->raycastTarget = false;
    clock.SetActive(false);
    return clock;
}

}  // namespace

void BuildScreenTimeView(const MainScreen& screen, Dialogs& dialogs) {
    engine::Scene& scene = *screen.scene;
    Playlist& playlist = *screen.playlist;
    auto screenHandle = engine::Handle<VideoSceneUIManager>(screen.player);
    engine::SceneObject* video = playlist.playerReference.Get();
    auto adapter =
        engine::Handle<VideoPlayerManager>(video ? video->GetComponent<VideoPlayerManager>() : nullptr);
    auto picture = engine::Handle<gui::VideoImage>(video ? video->GetComponent<gui::VideoImage>() : nullptr);
    auto playlistHandle = playlist.handle<Playlist>();

    engine::SceneObject* sky = screen.canvas->Find("Background");
    gui::Image* skyImage = sky ? sky->GetComponent<gui::Image>() : nullptr;
    BreakScreen& breakScreen = AddBreakScreen(scene, skyImage ? skyImage->sprite : nullptr);
    breakScreen.hub = engine::Handle<IHubServices>(screen.hub);
    breakScreen.askGrownUp = [dialogs = dialogs.handle<Dialogs>(), hub = breakScreen.hub] {
        AskGrownUp(dialogs, hub);
    };

    auto& watchers = scene.CreateObject("ScreenTime");
    auto& keeper = watchers.AddComponent<ScreenTimeKeeper>();
    auto isOpen = [screenHandle] {
        VideoSceneUIManager* ui = screenHandle.Get();
        return ui && ui->IsVideoPlayerOpened();
    };
    keeper.isPlayerOpen = isOpen;
    keeper.isVideoPlaying = [adapter] {
        VideoPlayerManager* player = adapter.Get();
        return player && player->IsVideoPlaying();
    };
    keeper.closePlayer = engine::BindWeak(screenHandle, &VideoSceneUIManager::OnHomeButtonClicked);
    keeper.breakScreen = breakScreen.handle<BreakScreen>();
    VideoSceneUIManager* ui = screenHandle.Get();
    if (engine::SceneObject* view = ui ? ui->videoPlayerObject.Get() : nullptr) {
        gui::Text* text = nullptr;
        keeper.warningClock = AddWarningClock(*view, text).handle();
        keeper.warningText = engine::Handle<gui::Text>(text);
    }
    playlist.mayPlayOn = [keeperHandle = keeper.handle<ScreenTimeKeeper>()] {
        ScreenTimeKeeper* k = keeperHandle.Get();
        return !k || k->MayPlayOn();
    };

    auto& tracker = watchers.AddComponent<history::WatchTracker>();
    if (Master* hub = screen.hub.Get()) tracker.platform = &hub->platform();
    tracker.currentVideo = [isOpen, playlistHandle] {
        Playlist* list = playlistHandle.Get();
        return isOpen() && list && list->currentPlayingMedia ? list->currentPlayingMedia->GetMediaName()
                                                             : std::string();
    };
    tracker.isPlaying = keeper.isVideoPlaying;
    tracker.position = [picture] {
        gui::VideoImage* image = picture.Get();
        return image && image->playback() ? image->playback()->CurrentTime() : 0.0;
    };
    tracker.duration = [picture] {
        gui::VideoImage* image = picture.Get();
        return image && image->playback() ? image->playback()->Duration() : 0.0;
    };
    tracker.seek = [picture](double seconds) {
        gui::VideoImage* image = picture.Get();
        if (image && image->playback()) image->playback()->Seek(seconds);
    };
    if (VideoPlayerManager* player = adapter.Get())
        player->SetMediaEndReached(engine::BindWeak(&tracker, &history::WatchTracker::OnVideoEnded));
}

}  // namespace scenes
