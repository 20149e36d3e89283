/*
 * Wake sets _woken and signals the sleeper; Wait consumes the flag, so a wake that came before the
 * sleep ends it at once.
 */
#include "platform/backends/sdl/LoopWakeup.h"

#include <chrono>
#include <cmath>

namespace backends {

LoopWakeup::LoopWakeup(bool windowed) : _windowed(windowed) {
    if (_windowed) {
        const Uint32 type = SDL_RegisterEvents(1);
        // When SDL has no event type left, _wakeEvent stays 0 and Wait uses the condition
        // variable.
        if (type != Uint32(-1)) _wakeEvent = type;
    }
}

void LoopWakeup::Wake() {
    // One pending wake is enough however many threads report.
    if (_woken.exchange(true, std::memory_order_acq_rel)) return;
    if (_wakeEvent) {
        SDL_Event event{};
        event.type = _wakeEvent;
        SDL_PushEvent(&event);
    }
    // Without the lock, the notify could fall between the waiter's test of _woken and its sleep,
    // and be lost.
    std::lock_guard lock(_mutex);
    _condition.notify_one();
}

bool LoopWakeup::Wait(double seconds, const EventHandler& handle) {
    if (seconds <= 0) return false;
    if (_woken.exchange(false, std::memory_order_acq_rel)) return true;
    if (_wakeEvent) {
        SDL_Event event;
        // Rounded up, so 0.0004 s waits 1 ms instead of 0, which would not sleep.
        const int milliseconds = int(std::ceil(seconds * 1000));
        if (!SDL_WaitEventTimeout(&event, milliseconds)) return false;
        if (event.type == _wakeEvent) {
            _woken.store(false, std::memory_order_release);
        } else {
            handle(event);
        }
        return true;
    }
    std::unique_lock lock(_mutex);
    const bool woken = _condition.wait_for(lock, std::chrono::duration<double>(seconds),
                                           [this] { return _woken.load(std::memory_order_acquire); });
    _woken.store(false, std::memory_order_release);
    return woken;
}

}  // namespace backends
