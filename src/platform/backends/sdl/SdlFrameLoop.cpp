#include "platform/backends/sdl/SdlFrameLoop.h"

#include <algorithm>

namespace backends {

namespace {
double Seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }
}  // namespace

SdlFrameLoop::SdlFrameLoop(engine::World& world, SdlWindow& window)
    : _world(world),
      _window(window),
      _input(world.input(), window),
      _painter(window.renderer()),
      _wakeup(!window.headless()) {
    // Touch and mouse each report their own events; neither should echo as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The window's close is a request (see HandleWindowEvent); SDL_QUIT then comes only from
    // SIGINT and SIGTERM, which end the app at once.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (!window.headless()) world.input().SetMousePresent(true);
}

void SdlFrameLoop::SetTargetFrameRate(int fps) { _targetFrameRate = fps > 0 ? fps : DEFAULT_FRAME_RATE; }

void SdlFrameLoop::SetSavings(bool on) {
    _painter.SetSavings(on);
    _window.renderer().SetSavings(on);
}

void SdlFrameLoop::RunOneFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    // The layout of this frame follows the window's current shape.
    _world.SetCanvasSize(_window.renderer().Scaling().CanvasSize());
    _world.RunFrame();
    _painter.Paint(_world, clearColor);
}

void SdlFrameLoop::Run() {
    while (!_world.quitRequested()) {
        const double frameStart = Seconds();
        RunOneFrame();
        if (_paced) WaitForNextFrame(frameStart);
    }
}

void SdlFrameLoop::WaitForNextFrame(double frameStart) {
    const double period = 1.0 / _targetFrameRate;
    const double earliest = frameStart + period;
    const double due = _painter.savings() ? std::min(_world.SecondsUntilNextFrame(), MAX_SLEEP_SECONDS) : 0;
    double deadline = std::max(earliest, Seconds() + due);
    const auto handle = [this](const SDL_Event& event) { HandleEvent(event); };
    for (double left = deadline - Seconds(); left > 0 && !_world.quitRequested();
         left = deadline - Seconds()) {
        // Whatever arrived is shown by the next frame, as soon as the frame rate allows.
        if (_wakeup.Wait(left, handle)) deadline = std::min(deadline, earliest);
    }
    if (due > 0) _world.time().AfterIdle(float(period));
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
            _world.closeRequested.Invoke();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window's picture was lost or no longer fits: the next frame draws anew.
            _painter.Invalidate();
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            _minimised = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            _hidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            _hidden = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and fingers lifted while away never report their release. A window
            // beside another one keeps playing, as on any desktop.
            _input.ReleaseAll();
            return;
        default:
            return;
    }
    // One pause for minimise and hiding together, one resume when the window is back.
    _world.SetApplicationPaused(_minimised || _hidden);
}

}  // namespace backends
