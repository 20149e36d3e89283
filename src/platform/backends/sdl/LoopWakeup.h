// The frame loop's sleep between frames, and the way other threads cut it short. With a
// window the loop waits in SDL_WaitEventTimeout, so that input wakes it at once, and a
// wake is an SDL event; offscreen there is no input to wait for and a wake is a condition
// variable. Wake may be called from any thread; Wait only from the main thread.
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace backends {

class LoopWakeup {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;

    explicit LoopWakeup(bool windowed);

    void Wake();
    // Sleeps up to `seconds`; an SDL event that arrives meanwhile goes to `handle`.
    // True when a wake or an event ended the sleep early.
    bool Wait(double seconds, const EventHandler& handle);

private:
    const bool _windowed;
    Uint32 _wakeEvent = 0;  // 0: none registered, wakes use the condition variable only
    std::atomic<bool> _woken{false};
    std::mutex _mutex;
    std::condition_variable _condition;
};

}  // namespace backends
