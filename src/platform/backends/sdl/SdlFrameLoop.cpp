#include "platform/backends/sdl/SdlFrameLoop.h"

namespace backends {

SdlFrameLoop::SdlFrameLoop(engine::World& world, SdlWindow& window)
    : _world(world), _window(window), _input(world.input(), window) {
    // Touch and mouse each report their own events; neither should echo as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!window.headless()) world.input().SetMousePresent(true);
}

void SdlFrameLoop::SetTargetFrameRate(int fps) { _targetFrameRate = fps > 0 ? fps : DEFAULT_FRAME_RATE; }

void SdlFrameLoop::RunOneFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    // The layout of this frame follows the window's current shape.
    _world.SetCanvasSize(_window.renderer().Scaling().CanvasSize());
    _window.renderer().Clear(clearColor);
    _world.RunFrame();
    _window.renderer().Present();
}

void SdlFrameLoop::Run() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 deadline = SDL_GetPerformanceCounter();
    while (!_world.quitRequested()) {
        RunOneFrame();
        if (!_paced) continue;
        // Deadlines advance by whole periods so that rounding in SDL_Delay does not drift.
        deadline += frequency / Uint64(_targetFrameRate);
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < deadline) {
            SDL_Delay(Uint32((deadline - now) * 1000 / frequency));
        } else if (now - deadline > frequency / 4) {
            deadline = now;  // far behind (a stall): carry on from here instead of racing
        }
    }
}

void SdlFrameLoop::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            _world.Quit();
            return;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == _window.WindowId()) HandleWindowEvent(event.window);
            return;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) _window.ToggleFullscreen();
            break;
        default:
            break;
    }
    _input.Handle(event);
}

void SdlFrameLoop::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            _world.Quit();
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            _minimised = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _focused = false;
            // Keys and fingers lifted while away never report their release.
            _input.ReleaseAll();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _focused = true;
            break;
        default:
            return;
    }
    // One pause for minimise and focus loss together, one resume when both are back.
    _world.SetApplicationPaused(_minimised || !_focused);
}

}  // namespace backends
