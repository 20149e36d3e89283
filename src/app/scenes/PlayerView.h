// The full-screen player view of the main scene: the video with its adapter, the control
// bar (home, previous, play/pause, next, seek bar, up-next preview), the screen controller
// and the seek bar's controller, wired to the playlist; and the touch effect of the main
// screen. The view starts closed (scale 0) above the grid.
#pragma once

namespace scenes {

struct MainScreen;

// Sets the screen's player.
void BuildPlayerView(MainScreen& screen);

}  // namespace scenes
