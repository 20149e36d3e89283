// Drives the engine from SDL: each frame polls SDL's events (input, window state, quit),
// runs one World frame on the canvas of the window's current shape and paints it
// (FramePainter: drawn and presented only when it
// changed). Between frames the loop sleeps until the next input, wake (Wake, from any
// thread: a video frame, a service's result), or the World's next due frame, and never
// runs faster than the target frame rate. Minimising or hiding the window pauses the app,
// as going to the background does on a phone; restoring it resumes. Losing focus alone
// pauses nothing. The window's close button, SIGINT and World::Quit end the loop after
// the current frame. Main thread only, except Wake.
#pragma once

#include <SDL.h>

#include "platform/backends/sdl/LoopWakeup.h"
#include "platform/backends/sdl/SdlInputTranslator.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/World.h"
#include "platform/ui/FramePainter.h"

namespace backends {

class SdlFrameLoop {
public:
    static constexpr int DEFAULT_FRAME_RATE = 60;
    // The longest sleep: below the engine's largest frame step, so that game time keeps
    // up with the clock, and short enough for services that deliver without waking.
    static constexpr double MAX_SLEEP_SECONDS = 0.25;

    SdlFrameLoop(engine::World& world, SdlWindow& window);

    engine::World& world() { return _world; }
    SdlWindow& window() { return _window; }

    // fps <= 0 restores the default.
    void SetTargetFrameRate(int fps);
    int targetFrameRate() const { return _targetFrameRate; }
    // Unpaced frames run back to back, for a simulated clock that needs no real waiting.
    void SetPaced(bool paced) { _paced = paced; }
    // Off: every frame runs at the target rate and is drawn in full, with no cached
    // pictures, as the reference that the savings must look the same as.
    void SetSavings(bool on);
    const gui::FramePainter& painter() const { return _painter; }

    // What shows where nothing is drawn.
    engine::Color clearColor{0, 0, 0, 1};

    // Handles the pending events, then runs one frame and paints it. No waiting.
    void RunOneFrame();
    // Frames, paced, until quit is requested.
    void Run();
    // One SDL event, as RunOneFrame handles those it polls.
    void HandleEvent(const SDL_Event& event);
    // Ends the current sleep early. Any thread.
    void Wake() { _wakeup.Wake(); }

private:
    void HandleWindowEvent(const SDL_WindowEvent& event);
    // Sleeps from the end of a frame that began at `frameStart` (seconds) until the next.
    void WaitForNextFrame(double frameStart);

    engine::World& _world;
    SdlWindow& _window;
    SdlInputTranslator _input;
    gui::FramePainter _painter;
    LoopWakeup _wakeup;
    int _targetFrameRate = DEFAULT_FRAME_RATE;
    bool _paced = true;
    bool _minimised = false;
    bool _hidden = false;
};

}  // namespace backends
