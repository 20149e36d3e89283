// The main screen's grown-up buttons (settings, rate us, more apps, quit) in a row at the
// top right, with the MainInteractables behind them, and the two back-key handlers
// ("MainSceneUserInput" and "PlayerSceneUserInput" at the root of the scene, the
// player's disabled until the player screen's controller, which finds both when it
// starts, switches them over). The dialog manager must be built first.
#pragma once

namespace ui {
class MainInteractables;
}

namespace scenes {

struct MainScreen;

ui::MainInteractables& BuildMainButtons(const MainScreen& screen);

}  // namespace scenes
