// What the X server shows of an SDL window, read back by a client of its own (XGetImage):
// the pixels a person sees, which differ from those the app drew into wherever a present
// left part of a frame out.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/ui/Renderer.h"

namespace testing_x11 {

struct ShownOrError {
    std::optional<gui::ImageData> image;  // RGBA, the window's size
    std::string error;                    // set when image is empty
};

// Waits, within a generous bound, until the window can be seen, after everything SDL has
// sent the server for it has been done.
ShownOrError ReadShownPixels(SDL_Window* window);

// Counts the top-level windows any client makes on a display from construction on.
class WindowsMade {
public:
    explicit WindowsMade(const std::string& display);
    ~WindowsMade();
    WindowsMade(const WindowsMade&) = delete;
    WindowsMade& operator=(const WindowsMade&) = delete;

    // -1 when the display could not be opened.
    int Count();

private:
    void* _display = nullptr;  // Xlib's Display, whose macros stay out of this header
    int _made = 0;
};

// The X server's id of the window; 0 when it is not an X11 window.
unsigned long XWindowOf(SDL_Window* window);

}  // namespace testing_x11
