// The app's output: a resizable window with an accelerated renderer where there is a GPU,
// else SDL's software renderer drawing into the window's pixels (SDL_RENDER_DRIVER, when
// set, names the renderer instead); or, headless, a software
// renderer drawing into an offscreen surface (SDL's "offscreen" or "dummy" video driver,
// so no display is needed). Holds the SDL video subsystem for its
// lifetime. Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/backends/sdl/SdlRenderer.h"
#include "platform/services/Error.h"

namespace backends {

struct WindowOptions {
    std::string title;
    bool headless = false;
    // Window size at start, or the offscreen surface's size.
    int width = 1280;
    int height = 720;
    const services::ResourceBundle* bundle = nullptr;  // fonts; may be null
};

class SdlWindow {
public:
    // Fails, without side effects left behind, when there is no display to open a window
    // on; the error then tells how to run headless.
    static services::ErrorOr<std::unique_ptr<SdlWindow>> Create(const WindowOptions& options);
    // Whether a window could be opened for people to see, without opening one.
    static bool DisplayFound();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SdlRenderer& renderer() { return *_renderer; }
    const SdlRenderer& renderer() const { return *_renderer; }
    bool headless() const { return _window == nullptr; }
    // 0 when headless.
    Uint32 WindowId() const;

    void ToggleFullscreen();
    void Minimise();
    // Window coordinates (as in mouse events) to output pixels, which differ on high-DPI.
    engine::Vec2 ToOutputPixels(engine::Vec2 windowPoint) const;
    // The output size in pixels.
    engine::Vec2 OutputSize() const;

private:
    SdlWindow(SDL_Window* window, SDL_Surface* surface, std::unique_ptr<SdlRenderer> renderer);

    SDL_Window* _window;
    SDL_Surface* _surface;  // headless target
    std::unique_ptr<SdlRenderer> _renderer;
};

}  // namespace backends
