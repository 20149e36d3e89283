// Drives the engine from SDL: each frame polls SDL's events (input, window state, quit),
// gives the World the canvas of the window's current shape, runs one World frame drawn
// between Clear and Present, then waits out the rest of the
// frame with SDL_Delay to hold the target frame rate. Minimising the window or losing
// focus pauses the app; restoring it resumes. The window's close button, SIGINT and
// World::Quit end the loop after the current frame. Main thread only.
#pragma once

#include <SDL.h>

#include "platform/backends/sdl/SdlInputTranslator.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/World.h"

namespace backends {

class SdlFrameLoop {
public:
    static constexpr int DEFAULT_FRAME_RATE = 60;

    SdlFrameLoop(engine::World& world, SdlWindow& window);

    engine::World& world() { return _world; }
    SdlWindow& window() { return _window; }

    // fps <= 0 restores the default.
    void SetTargetFrameRate(int fps);
    int targetFrameRate() const { return _targetFrameRate; }
    // Unpaced frames run back to back, for a simulated clock that needs no real waiting.
    void SetPaced(bool paced) { _paced = paced; }

    // What shows where nothing is drawn.
    engine::Color clearColor{0, 0, 0, 1};

    // Handles the pending events, then runs and presents one frame. No waiting.
    void RunOneFrame();
    // Frames, paced, until quit is requested.
    void Run();
    // One SDL event, as RunOneFrame handles those it polls.
    void HandleEvent(const SDL_Event& event);

private:
    void HandleWindowEvent(const SDL_WindowEvent& event);

    engine::World& _world;
    SdlWindow& _window;
    SdlInputTranslator _input;
    int _targetFrameRate = DEFAULT_FRAME_RATE;
    bool _paced = true;
    bool _minimised = false;
    bool _focused = true;
};

}  // namespace backends
