// Where the frame loop gets its time from. The app runs on a RealClock; tests and the
// script driver run on a SimulatedClock whose frames advance a fixed step without sleeping.
#pragma once

#include <chrono>

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since the clock started; may be read at any point in a frame.
    virtual double Now() const = 0;
    // Called once at the start of every frame; returns the frame's time.
    virtual double AdvanceFrame() = 0;
};

class RealClock : public IClock {
public:
    double Now() const override;
    double AdvanceFrame() override { return Now(); }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

class SimulatedClock : public IClock {
public:
    static constexpr double DEFAULT_STEP = 1.0 / 60.0;

    explicit SimulatedClock(double step = DEFAULT_STEP) : _step(step) {}
    double Now() const override { return static_cast<double>(_frames) * _step + _extra; }
    double AdvanceFrame() override {
        ++_frames;
        return Now();
    }
    // Moves real time on without a frame, e.g. to model a stall.
    void Advance(double seconds) { _extra += seconds; }
    double step() const { return _step; }

private:
    double _step;
    long long _frames = 0;  // counted, not summed, so that 60 frames are exactly 1 s
    double _extra = 0;
};

}  // namespace engine
