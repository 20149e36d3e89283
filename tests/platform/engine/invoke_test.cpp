/*
 * Covers delayed and repeating calls that a component registers by name. They run from World
 * frames on simulated time, so the tests advance them by running frames and never wait on a real
 * clock.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace engine_test {
namespace {

TEST_F(EngineTest, InvokesAreCancelledByName) {
    auto& host = world.CreateObject("O").AddComponent<Host>();
    host.Invoke("Hide", 0.5f, [&] { log.push_back("hide"); });
    host.Invoke("Show", 0.5f, [&] { log.push_back("show"); });
    host.InvokeRepeating("Tick", 0.0f, 0.25f, [&] { log.push_back("tick"); });
    EXPECT_TRUE(host.IsInvoking("Hide"));
    host.CancelInvoke("Hide");
    EXPECT_FALSE(host.IsInvoking("Hide"));
    EXPECT_TRUE(host.IsInvoking());
    Seconds(0.5);
    // Ticks fall due at 0, 0.25 and 0.5 s. Show is also due at 0.5 and was registered before Tick,
    // so it comes ahead of the third tick.
    EXPECT_EQ(log, (Log{"tick", "tick", "show", "tick"}));
    host.CancelInvoke();
    Seconds(1);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_FALSE(host.IsInvoking());
}

TEST_F(EngineTest, RepeatingInvokeCanCancelItselfAndDiesWithItsObject) {
    engine::SceneObject& object = world.CreateObject("O");
    auto& host = object.AddComponent<Host>();
    int count = 0;
    // Cancelling from inside its own callback stops the repeats at 3, though one second has room
    // for more.
    host.InvokeRepeating("Count", 0.1f, 0.1f, [&] {
        if (++count == 3) host.CancelInvoke("Count");
    });
    Seconds(1);
    EXPECT_EQ(count, 3);

    host.Invoke("Later", 0.5f, [&] { log.push_back("later"); });
    // Switching the object off drops the pending call, and switching it on again doesn't bring it
    // back.
    object.SetActive(false);
    object.SetActive(true);
    Seconds(1);
    EXPECT_TRUE(log.empty());

    host.Invoke("Later", 0.5f, [&] { log.push_back("later"); });
    world.Destroy(object);
    Seconds(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, InvokesFollowGameTime) {
    int fired = 0;
    auto& host = world.CreateObject("O").AddComponent<Host>();
    host.Invoke("Once", 2.8f, [&] { ++fired; });
    Frames(167);
    EXPECT_EQ(fired, 0);
    Frames(1);  // 2.8 s = 168 frames
    EXPECT_EQ(fired, 1);
    Seconds(5);
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace engine_test
