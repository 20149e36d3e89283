/*
 * Reads back what an X server holds for an SDL window, and counts the windows made on a display.
 * ReadShownPixels completes the requests on SDL's connection, opens a second one, waits until the
 * window is viewable and turns the fetched image into RGBA. WindowsMade holds a connection for its
 * whole life and tallies the creation events queued on it whenever Count is called. Failures come
 * back as values: an error text, -1 or 0.
 */
#include "ShownPixels.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <memory>
#include <thread>

namespace testing_x11 {
namespace {

// One colour channel of an X pixel, as 0..255.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // Counting the trailing zeros of 0 gives the type's full width, and shifting by that much is
    // undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    // With mask 0xf800, shift is 11 and top is 31, so a field of 16 becomes 16 * 255 / 31 = 131
    // and a full field becomes 255.
    return uint8_t(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

ShownOrError ReadShownPixels(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the caller's version from the struct, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {std::nullopt, "the window is not an X11 window"};
    // Once SDL's requests are done, what the server shows is all that SDL sent; this other
    // client's requests come after.
    XSync(info.info.x11.display, False);
    const std::unique_ptr<Display, int (*)(Display*)> display(
        XOpenDisplay(XDisplayString(info.info.x11.display)), XCloseDisplay);
    if (!display) return {std::nullopt, "cannot reach the X server"};
    const Window id = info.info.x11.window;

    // A window that cannot be seen has no pixels to read.
    XWindowAttributes attributes{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (XGetWindowAttributes(display.get(), id, &attributes) && attributes.map_state != IsViewable) {
        if (std::chrono::steady_clock::now() > deadline) return {std::nullopt, "the window never showed"};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (attributes.map_state != IsViewable) return {std::nullopt, "the window is gone"};

    XImage* shown = XGetImage(display.get(), id, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!shown) return {std::nullopt, "XGetImage failed"};
    gui::ImageData image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels = std::make_unique<uint8_t[]>(size_t(image.width) * size_t(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(shown, x, y);
            uint8_t* out = image.pixels.get() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
            out[0] = Channel(pixel, shown->red_mask);
            out[1] = Channel(pixel, shown->green_mask);
            out[2] = Channel(pixel, shown->blue_mask);
            out[3] = 255;
        }
    }
    XDestroyImage(shown);
    return {std::move(image), {}};
}

WindowsMade::WindowsMade(const std::string& display) {
    Display* server = XOpenDisplay(display.c_str());
    if (!server) return;
    // On the root window this mask reports windows created directly under it, not those nested
    // deeper.
    XSelectInput(server, DefaultRootWindow(server), SubstructureNotifyMask);
    XSync(server, False);  // watching from here on
    _display = server;
}

WindowsMade::~WindowsMade() {
    if (_display) XCloseDisplay(static_cast<Display*>(_display));
}

int WindowsMade::Count() {
    if (!_display) return -1;
    Display* server = static_cast<Display*>(_display);
    // The round trip brings in events the server has already produced; False keeps them queued,
    // where True would discard them.
    XSync(server, False);
    while (XPending(server) > 0) {
        XEvent event;
        XNextEvent(server, &event);
        // The total carries over between calls, as each event is taken off the queue once.
        if (event.type == CreateNotify) ++_made;
    }
    return _made;
}

unsigned long XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

}  // namespace testing_x11
