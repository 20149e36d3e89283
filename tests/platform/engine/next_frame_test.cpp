// How long the frame loop may sleep after a frame: what is pending decides, and a frame
// after a rest does not count the rest in its deltas.
#include <cmath>
#include <limits>

#include "EngineFixture.h"
#include "platform/engine/Task.h"

namespace engine_test {
namespace {

constexpr double STEP = 1.0 / 60.0;

engine::Task Sleeper(double seconds) { co_await engine::WaitForSecondsRealtime{seconds}; }
engine::Task EveryFrame() {
    for (;;) co_await engine::NextFrame{};
}

TEST_F(EngineTest, TheNextFrameIsDueWhenTheNearestPendingThingIs) {
    auto& host = world.CreateObject("Host").AddComponent<Host>();
    Frames(1);
    EXPECT_EQ(world.SecondsUntilNextFrame(), std::numeric_limits<double>::infinity()) << "nothing pending";

    host.Invoke("Hide", 5, [] {});
    host.StartCoroutine(Sleeper(2));
    Frames(1);
    EXPECT_NEAR(world.SecondsUntilNextFrame(), 2 - STEP, 1e-9) << "the real-time sleeper is nearer";
    world.time().timeScale = 4;  // game time runs four times faster: the invoke is nearer
    EXPECT_NEAR(world.SecondsUntilNextFrame(), (5 - STEP) / 4, 1e-9);
    world.time().timeScale = 0;  // paused game time: only the real-time sleeper counts
    EXPECT_NEAR(world.SecondsUntilNextFrame(), 2 - STEP, 1e-9);
    world.time().timeScale = 1;

    world.RequestFrame();
    EXPECT_EQ(world.SecondsUntilNextFrame(), 0) << "a requested frame";
    Frames(1);
    EXPECT_GT(world.SecondsUntilNextFrame(), 0) << "the request lasts one frame";

    host.StartCoroutine(EveryFrame(), "EveryFrame");
    EXPECT_EQ(world.SecondsUntilNextFrame(), 0) << "a task waiting for the next frame";
    host.StopCoroutine("EveryFrame");
}

TEST_F(EngineTest, AFrameAfterARestStepsOneFrameWhileTimeCatchesUp) {
    Frames(1);
    const double before = world.time().time();
    clock->Advance(0.2);  // the loop slept
    world.time().AfterIdle(float(STEP));
    Frames(1);
    EXPECT_NEAR(world.time().deltaTime(), STEP, 1e-6);
    EXPECT_NEAR(world.time().unscaledDeltaTime(), STEP, 1e-6);
    EXPECT_NEAR(world.time().time() - before, 0.2 + STEP, 1e-6) << "timers still see the rest";
    clock->Advance(0.2);  // a stall, not a rest: counted in full
    Frames(1);
    EXPECT_NEAR(world.time().deltaTime(), 0.2 + STEP, 1e-6);
}

}  // namespace
}  // namespace engine_test
