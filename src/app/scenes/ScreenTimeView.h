// The daily screen-time limit on the main screen: the break screen above everything
// but the dialogs, its grown-ups' button through the parental gate to the two choices
// (15 more minutes today, or the limit on the settings' Grown-ups tab), the clock in
// the player's corner, and the two per-frame watchers (screen time, play history and
// resume) hooked to the player and the playlist.
#pragma once

namespace ui::dialogs {
class Dialogs;
}

namespace scenes {

struct MainScreen;

// Above the main screen and the player, below the dialogs.
inline constexpr int BREAK_SORTING_ORDER = 10;

// After BuildPlayerView and BuildDialogsView.
void BuildScreenTimeView(const MainScreen& screen, ui::dialogs::Dialogs& dialogs);

}  // namespace scenes
