// What a window manager does to the app's window on an X server, through Xlib: the close
// of a title bar's button or of Alt+F4 is a WM_DELETE_WINDOW message to the window.
#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

// Sends WM_DELETE_WINDOW to the top-level window of process `pid` on `display`; false when
// that window is not there (yet).
bool AskWindowToClose(const std::string& display, pid_t pid);

}  // namespace e2e
