// A world on a simulated clock (1/60 s frames) and a component that records its hooks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/World.h"

namespace engine_test {

using Log = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Log& log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    bool recordUpdates = false;

protected:
    void Awake() override { _log.push_back(_tag + ".Awake"); }
    void OnEnable() override { _log.push_back(_tag + ".OnEnable"); }
    void Start() override { _log.push_back(_tag + ".Start"); }
    void Update() override {
        if (recordUpdates) _log.push_back(_tag + ".Update");
    }
    void OnDisable() override { _log.push_back(_tag + ".OnDisable"); }
    void OnDestroy() override { _log.push_back(_tag + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override { _log.push_back(_tag + (paused ? ".Pause" : ".Resume")); }

private:
    Log& _log;
    std::string _tag;
};

// A bare component to own tasks and invokes.
class Host : public engine::Component {};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : world(std::unique_ptr<engine::IClock>(clock)) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame();
    }
    // Runs frames until `seconds` of simulated time have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Hooks still record while the world tears down, so the logs outlive it.
    Log log, log2;
    engine::SimulatedClock* clock = new engine::SimulatedClock();
    engine::World world;
};

}  // namespace engine_test
