/*
 * Checks how the analytics facade passes events to a recording service, both directly and through
 * its worker thread, and how that worker treats a bounded queue and a shutdown. The facade tests
 * share a fixture that owns the service and a platform pointing at it, and each builds its own
 * facade on the stack or as a scene component. Worker sends are settled before they are checked,
 * either by waiting on the returned task or by destroying the facade, which joins the worker. The
 * last tests drive the worker alone.
 */
#include "analytics/AnalyticsScript.h"

#include <gtest/gtest.h>

#include <latch>
#include <limits>
#include <thread>

#include "analytics/AnalyticsWorker.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"
#include "support/RecordingAnalytics.h"

namespace {

using Event = support::RecordingAnalytics::Event;
using namespace std::chrono_literals;

class AnalyticsScriptTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so Install has already been called here; the
    // tests hand platform.analytics to the facade themselves.
    AnalyticsScriptTest() { platform.analytics = &service; }

    support::RecordingAnalytics service{"test_analytics"};
    services::Platform platform;
    // Declared last, so it is destroyed first, while the platform and the service still exist.
    services::Platform::Installation installed = services::Platform::Install(platform);
};

TEST_F(AnalyticsScriptTest, SceneObjectRegistersAndSendsTheStartEventOncePerCreation) {
    engine::World world(std::make_unique<engine::SimulatedClock>());
    // The round number doubles as the total expected so far: one start event after the first
    // object, two after the second.
    for (int creation = 1; creation <= 2; ++creation) {
        auto& object = world.CreateObject("Analytics");
        auto& facade = object.AddComponent<AnalyticsScript>(platform.analytics);
        EXPECT_EQ(AnalyticsScript::Instance, &facade);
        world.RunFrame();
        // The second frame would show a start event that is sent per frame instead of once.
        world.RunFrame();
        // Sent from the worker: destroying the object joins it, so the event is in.
        world.Destroy(object);
        EXPECT_EQ(AnalyticsScript::Instance, nullptr);
        world.RunFrame();
        EXPECT_EQ(service.events(), std::vector<Event>(creation, Event{"test_analytics", "Test", "Custom"}));
    }
    EXPECT_EQ(service.collectionRequests(), (std::vector<bool>{true, true}));
}

TEST_F(AnalyticsScriptTest, DirectAndWorkerEventsReachTheServiceAsGiven) {
    AnalyticsScript facade(platform.analytics);
    facade.LogEvent("video_end", "Ended", std::nullopt);
    facade.LogEvent("Baa Baa", "", "");
    facade.SendEvent("video_start", "Playing", "Baa Baa").wait();
    facade.SetUserProperty("video_count", "3");
    // An absent value (nullopt) and an empty text must arrive as different things.
    EXPECT_EQ(service.events(), (std::vector<Event>{{"video_end", "Ended", std::nullopt},
                                                    {"Baa Baa", "", ""},
                                                    {"video_start", "Playing", "Baa Baa"}}));
    EXPECT_EQ(service.properties(),
              (std::vector<support::RecordingAnalytics::Property>{{"video_count", "3"}}));
}

TEST_F(AnalyticsScriptTest, AServiceThatThrowsOnEveryCallIsInvisibleToCallers) {
    service.SetThrowing(true);
    engine::World world(std::make_unique<engine::SimulatedClock>());
    auto& object = world.CreateObject("Analytics");
    auto& facade = object.AddComponent<AnalyticsScript>(platform.analytics);
    EXPECT_NO_THROW(world.RunFrame());
    EXPECT_NO_THROW(facade.LogEvent("a", "b", "c"));
    EXPECT_NO_THROW(facade.SetUserProperty("a", "b"));
    auto task = facade.SendEvent("a", "b", "c");
    // A failure on the worker would surface in get, so this shows that it stays inside the facade.
    EXPECT_NO_THROW(task.get());
    service.SetThrowing(false);
    facade.LogEvent("after", "", "");
    // The calls that threw left nothing behind to be sent later.
    EXPECT_EQ(service.events(), (std::vector<Event>{{"after", "", ""}}));
}

TEST_F(AnalyticsScriptTest, ConcurrentSendsFromManyThreadsAllArrive) {
    constexpr int kThreads = 8, kEach = 40;
    {
        // The facade lives in its own block so that its worker is joined before the events are
        // read.
        AnalyticsScript facade(platform.analytics);
        std::vector<std::thread> senders;
        for (int t = 0; t < kThreads; ++t)
            senders.emplace_back([&facade, t] {
                for (int i = 0; i < kEach; ++i) facade.SendEvent("e", std::to_string(t), std::to_string(i));
            });
        for (auto& sender : senders) sender.join();
    }
    auto events = service.events();
    ASSERT_EQ(events.size(), static_cast<size_t>(kThreads * kEach));
    // One worker: each sender's events keep their order.
    std::vector<int> next(kThreads, 0);
    for (const auto& event : events) {
        // The parameter name carries the sender and the value its running number. Senders may
        // interleave freely, but sender 3, say, must still show 0, 1, 2 and so on up to 39.
        int t = std::stoi(event.parameterName);
        EXPECT_EQ(event.parameterValue, std::to_string(next[t]++));
    }
}

TEST_F(AnalyticsScriptTest, NoServiceInstalledSendsNothingAndDoesNotFail) {
    platform.analytics = nullptr;
    AnalyticsScript facade(platform.analytics);
    facade.LogEvent("a", "b", "c");
    EXPECT_NO_THROW(facade.SendEvent("a", "b", "c").get());
    EXPECT_TRUE(service.events().empty());
}

TEST(AnalyticsWorkerTest, AFullQueueRefusesAndShutdownDropsWhatIsLeftPastTheGrace) {
    std::atomic<int> ran{0};
    const auto counted = [&] { ++ran; };
    // A job that runs until the test lets it go, so the queue behind it stays as posted.
    struct Blocker {
        std::latch started{1};
        std::latch released{1};
    };
    const auto blocking = [&](Blocker& blocker) {
        return [&] {
            blocker.started.count_down();
            blocker.released.wait();
            ++ran;
        };
    };

    {
        // Declared before the worker, so the latches outlive the job that uses them.
        Blocker blocker;
        AnalyticsWorker worker(2, 60s);
        ASSERT_TRUE(worker.Post(blocking(blocker)));
        blocker.started.wait();  // taken off the queue
        EXPECT_TRUE(worker.Post(counted));
        EXPECT_TRUE(worker.Post(counted));
        // The running job no longer takes a place, so two waiting jobs fill the queue of 2 and the
        // next is refused.
        EXPECT_FALSE(worker.Post(counted));
        // Must come before the block ends, because the worker's destructor waits for the job in
        // progress.
        blocker.released.count_down();
    }
    // The blocking job and the two accepted ones ran; the refused one did not.
    EXPECT_EQ(ran.load(), 3);

    ran = 0;
    Blocker blocker;
    auto worker = std::make_unique<AnalyticsWorker>(std::numeric_limits<std::size_t>::max(), 0ms);
    // The other thread resets the unique_ptr, so this thread must reach the worker through its own
    // pointer.
    AnalyticsWorker* running = worker.get();
    ASSERT_TRUE(running->Post(blocking(blocker)));
    blocker.started.wait();
    EXPECT_TRUE(running->Post(counted));
    EXPECT_TRUE(running->Post(counted));
    std::thread stopper([&] { worker.reset(); });  // returns once the job in progress ends
    // With no bound on the queue, only the shutdown refuses a job; the worker lives until
    // the blocked job is let go.
    while (running->Post(counted)) std::this_thread::yield();
    blocker.released.count_down();
    stopper.join();
    // With a grace of 0 ms only the job in progress counts; the two waiting jobs and those added
    // by the loop are dropped.
    EXPECT_EQ(ran.load(), 1);
}

TEST(AnalyticsWorkerTest, ShutdownWithinTheGraceFinishesTheQueue) {
    std::atomic<int> ran{0};
    {
        AnalyticsWorker worker(100, 10s);
        // 50 jobs fit in a queue of 100, so none is refused and the count shows the shutdown
        // alone.
        for (int i = 0; i < 50; ++i) worker.Post([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}

}  // namespace
