/*
 * Builds the row of icon buttons with the component their clicks call, then the two back-key
 * handler objects. Switching the row off hides its buttons together, and that switch is handed to
 * the playlist and the player as showMainControls. BuildPlayerView sets screen.player, so it has
 * to run first for the player to get this hook.
 */
#include "app/scenes/MainButtons.h"

#include <iterator>

#include "app/scenes/DialogWidgets.h"
#include "app/scenes/RhymeScene.h"
#include "core/Master.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "player/PlayerSceneUserInput.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/Playlist.h"
#include "ui/Dialogs.h"
#include "ui/MainInteractables.h"
#include "ui/MainSceneUserInput.h"

namespace scenes {

namespace {
constexpr float BUTTON_SIZE = 100;
constexpr float GAP = 18;
constexpr float MARGIN = 22;

void BuildBackKeyHandlers(const MainScreen& screen) {
    const engine::Handle<ui::dialogs::Dialogs> dialogs(screen.dialogs);
    screen.scene->CreateObject("MainSceneUserInput").AddComponent<MainSceneUserInput>().dialogManager =
        dialogs;
    auto& playerInput =
        screen.scene->CreateObject("PlayerSceneUserInput").AddComponent<PlayerSceneUserInput>();
    playerInput.dialogManager = dialogs;
    playerInput.SetEnabled(false);
}
}  // namespace

ui::MainInteractables& BuildMainButtons(const MainScreen& screen) {
    auto& row = screen.scene->CreateObject("MainInteractables", screen.canvas);
    row.transform.Stretch();
    FileUtils& files = screen.hub->files();
    auto& controls = row.AddComponent<ui::MainInteractables>();
    controls.dialogManager = engine::Handle<ui::dialogs::Dialogs>(screen.dialogs);
    // Bound weakly, so the playlist and the player may keep the hook longer than the row lives.
    auto show = engine::BindWeak(row.handle(), &engine::SceneObject::SetActive);
    if (Playlist* playlist = screen.playlist) playlist->showMainControls = show;
    if (screen.player) screen.player->showMainControls = show;

    const struct {
        const char* name;
        const char* sprite;
        void (ui::MainInteractables::*click)();
    } buttons[] = {{"Settings", "ui/Settings", &ui::MainInteractables::ClickSettings},
                   {"RateUs", "ui/RateStar", &ui::MainInteractables::ClickRateUs},
                   {"MoreApps", "ui/MoreApps", &ui::MainInteractables::ClickPromo},
                   {"Quit", "ui/Quit", &ui::MainInteractables::ClickQuit}};
    // The row keeps to the window's top-right corner at any width, Quit in the corner (the
    // top-left one, mirrored right to left).
    const float count = static_cast<float>(std::size(buttons));
    // Left edge of the first button, counted from the window's right edge: four buttons give -(22
    // + 400 + 54) = -476. Steps of 118 bring the last one to -122, so it ends at -22, the margin.
    float x = -(MARGIN + count * BUTTON_SIZE + (count - 1) * GAP);
    for (const auto& button : buttons) {
        auto& icon = AddIconButton(files, row, button.name, {x, MARGIN, BUTTON_SIZE, BUTTON_SIZE}, button.sprite);
        // Both anchors sit at the top right, which is what makes the negative x count inwards from
        // that edge.
        icon.gameObject().transform.anchorMin = icon.gameObject().transform.anchorMax = {1, 0};
        OnClick(icon, controls, button.click);
        x += BUTTON_SIZE + GAP;
    }
    BuildBackKeyHandlers(screen);
    return controls;
}

}  // namespace scenes
