/*
 * Exercises coroutine tasks that components start and the world's scheduler resumes. A started
 * task runs at once up to its first wait; after that it moves on only when the fixture steps
 * frames, at 60 frames to the second. The tests record progress in a shared log, whose order shows
 * who resumed, when, and which guards ran. They cover stopping, sleeping, nesting, exceptions, and
 * the place of each wait within a frame.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace engine_test {
namespace {

using engine::NextFrame;
using engine::Task;
using engine::WaitForEndOfFrame;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;

// The tag is taken by value because the coroutine's frame outlives the caller's temporary string;
// the log is only referenced and must outlive the task.
Task Sleeper(Log& log, std::string tag, double seconds) {
    co_await WaitForSeconds{seconds};
    log.push_back(tag);
}

TEST_F(EngineTest, TaskStoppedByDeactivationNeverResumesAndRunsItsGuards) {
    engine::SceneObject& object = world.CreateObject("O");
    auto& host = object.AddComponent<Host>();
    // The log comes in as a parameter, not a capture: captures live in the closure object and not
    // in the coroutine's frame, while parameters are kept in the frame.
    auto body = [](Log& log) -> Task {
        engine::ScopeGuard guard([&] { log.push_back("guard"); });
        log.push_back("begin");
        co_await WaitForSeconds{1};
        log.push_back("resumed");
    };
    engine::TaskHandle task = host.StartCoroutine(body(log), "body");
    EXPECT_TRUE(task.running());
    Frames(10);
    // The task is destroyed inside this call, not at the next frame: its guard has already written
    // to the log when the next line looks.
    object.SetActive(false);
    EXPECT_EQ(log, (Log{"begin", "guard"}));
    EXPECT_FALSE(task.running());
    // Three seconds is well past the one-second wait, so a task revived by reactivation would have
    // logged "resumed".
    object.SetActive(true);
    Seconds(3);
    EXPECT_EQ(log, (Log{"begin", "guard"}));

    // Destroying the owner stops its tasks in the same way.
    host.StartCoroutine(body(log));
    world.Destroy(object);
    Seconds(3);
    EXPECT_EQ(log, (Log{"begin", "guard", "begin", "guard"}));
    EXPECT_EQ(world.scheduler().taskCount(), 0u);
}

TEST_F(EngineTest, StartOnInactiveObjectIsRefused) {
    engine::SceneObject& object = world.CreateObject("O");
    auto& host = object.AddComponent<Host>();
    object.SetActive(false);
    EXPECT_FALSE(host.StartCoroutine(Sleeper(log, "x", 0.1)).running());
    Seconds(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, SleepersWakeInOrderOfWakeTime) {
    auto& host = world.CreateObject("O").AddComponent<Host>();
    host.StartCoroutine(Sleeper(log, "1.0", 1.0));
    host.StartCoroutine(Sleeper(log, "0.5", 0.5));
    host.StartCoroutine(Sleeper(log, "0.25", 0.25));
    host.StartCoroutine(Sleeper(log, "0.5b", 0.5));  // same time: in order of sleeping
    // Ticks are 1/60 s, so the sleepers are due at frames 15, 30 and 60; the checks stop one frame
    // before the first and last of these to catch an early wake-up.
    Frames(14);
    EXPECT_TRUE(log.empty());
    Frames(1);  // 0.25 s = 15 frames
    EXPECT_EQ(log, (Log{"0.25"}));
    Frames(15);
    EXPECT_EQ(log, (Log{"0.25", "0.5", "0.5b"}));
    Frames(29);
    EXPECT_EQ(log.size(), 3u);
    Frames(1);
    EXPECT_EQ(log, (Log{"0.25", "0.5", "0.5b", "1.0"}));
}

TEST_F(EngineTest, GameTimeStopsWithTimeScaleButRealTimeRuns) {
    auto& host = world.CreateObject("O").AddComponent<Host>();
    host.StartCoroutine(Sleeper(log, "game", 0.5));
    auto real = [](Log& log) -> Task {
        co_await WaitForSecondsRealtime{0.5};
        log.push_back("real");
    };
    host.StartCoroutine(real(log));
    // Game time stands still from here, so the game sleeper still has its whole 0.5 s to go when
    // the scale returns to 1.
    world.time().timeScale = 0;
    Seconds(1);
    EXPECT_EQ(log, (Log{"real"}));
    world.time().timeScale = 1;
    Seconds(0.5);
    EXPECT_EQ(log, (Log{"real", "game"}));
}

Task Child(Log& log, int& frames) {
    log.push_back("child begin");
    co_await NextFrame{};
    ++frames;
    co_await WaitForSeconds{0.1};
    log.push_back("child end");
}

Task Parent(Log& log, int& frames) {
    log.push_back("parent begin");
    // The parent stays suspended until the child has run to its end, across all of the child's own
    // waits.
    co_await Child(log, frames);
    log.push_back("parent after child");
    co_await Child(log, frames);
    log.push_back("parent end");
}

TEST_F(EngineTest, NestedTasksRunAsSubroutines) {
    int frames = 0;
    auto& host = world.CreateObject("O").AddComponent<Host>();
    engine::TaskHandle task = host.StartCoroutine(Parent(log, frames));
    // Starting the parent also enters the child, which runs up to its own first wait before
    // StartCoroutine returns.
    EXPECT_EQ(log, (Log{"parent begin", "child begin"}));
    Seconds(1);
    EXPECT_EQ(log, (Log{"parent begin", "child begin", "child end", "parent after child", "child begin",
                        "child end", "parent end"}));
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(task.running());
}

TEST_F(EngineTest, StoppingANestedTaskDestroysEveryFrameOfTheChain) {
    auto inner = [](Log& log) -> Task {
        engine::ScopeGuard guard([&] { log.push_back("inner guard"); });
        co_await WaitForSeconds{10};
        log.push_back("inner resumed");
    };
    // The closure of inner is captured by reference, so it must outlive the task; both live in the
    // test body.
    auto outer = [&inner](Log& log) -> Task {
        engine::ScopeGuard guard([&] { log.push_back("outer guard"); });
        co_await inner(log);
        log.push_back("outer resumed");
    };
    auto& host = world.CreateObject("O").AddComponent<Host>();
    host.StartCoroutine(outer(log), "outer");
    Frames(1);
    host.StopCoroutine("outer");
    // Guards run from the innermost task outwards, as in a stack unwinding, so an inner guard can
    // still use what the outer body holds.
    EXPECT_EQ(log, (Log{"inner guard", "outer guard"}));
    Seconds(11);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EngineTest, ChildFailureReachesTheParent) {
    auto failing = []() -> Task {
        // The wait makes the throw happen in a later frame, when the parent's first call is long
        // over, so the exception has to be carried to the parent's co_await.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto parent = [&failing](Log& log) -> Task {
        try {
            co_await failing();
        } catch (const std::runtime_error& e) {
            log.push_back(e.what());
        }
    };
    auto& host = world.CreateObject("O").AddComponent<Host>();
    host.StartCoroutine(parent(log));
    Frames(2);
    EXPECT_EQ(log, (Log{"boom"}));
    EXPECT_EQ(world.scheduler().taskCount(), 0u);
}

// Which step of the frame each wait resumes in.
class Stepper : public engine::Component {
public:
    explicit Stepper(Log& log) : _log(log) {}

protected:
    // Start runs the task up to its first wait, which is why "started 1" comes before "update 1"
    // in the same frame.
    void Start() override { StartCoroutine(Run()); }
    void Update() override { _log.push_back("update " + std::to_string(world().time().frameCount())); }

private:
    Task Run() {
        // The count is read when the lambda is called, so each entry carries the frame in which
        // the task resumed, not the one in which it began to wait.
        const auto frame = [this] { return std::to_string(world().time().frameCount()); };
        _log.push_back("started " + frame());
        co_await NextFrame{};
        _log.push_back("next frame " + frame());
        co_await WaitForEndOfFrame{};
        _log.push_back("end of frame " + frame());
        // A wait made during the end-of-frame step is not served again in that step: the task
        // resumes at the end of frame 3, not a second time in frame 2.
        co_await WaitForEndOfFrame{};
        _log.push_back("end of frame " + frame());
        // Even a zero wait suspends: made at the end of frame 3, it resumes after the update of
        // frame 4.
        co_await WaitForSeconds{0};
        _log.push_back("zero seconds " + frame());
    }
    Log& _log;
};

TEST_F(EngineTest, WaitsResumeInTheirStepOfTheFrame) {
    world.CreateObject("O").AddComponent<Stepper>(log);
    world.frameStarted += [&] { log.push_back("frame"); };
    world.renderHook = [&] { log.push_back("render"); };
    Frames(4);
    EXPECT_EQ(log, (Log{"frame", "started 1", "update 1", "render",                       //
                        "frame", "update 2", "next frame 2", "end of frame 2", "render",  //
                        "frame", "update 3", "end of frame 3", "render",                  //
                        "frame", "update 4", "zero seconds 4", "render"}));
}

// Having IsDone() is enough for a task to co_await an object of this type.
struct FakeOperation {
    bool done = false;
    bool IsDone() const { return done; }
};

TEST_F(EngineTest, TasksWaitForOperationsAndConditions) {
    FakeOperation op;
    int counter = 0;
    auto body = [](Log& log, FakeOperation& op, int& counter) -> Task {
        // The operation is awaited through a reference, so the test can finish it from outside by
        // setting done.
        co_await op;
        log.push_back("op done");
        co_await engine::WaitUntil{[&] { return counter >= 3; }};
        log.push_back("counter reached");
        auto shared = std::make_shared<FakeOperation>();
        shared->done = true;
        // This operation is finished beforehand, so the task goes straight on and logs "shared
        // done" in the same frame as "counter reached".
        co_await engine::WaitFor(shared);
        log.push_back("shared done");
    };
    auto& host = world.CreateObject("O").AddComponent<Host>();
    host.StartCoroutine(body(log, op, counter));
    Frames(5);
    EXPECT_TRUE(log.empty());
    op.done = true;
    Frames(1);
    EXPECT_EQ(log, (Log{"op done"}));
    counter = 3;
    Frames(1);
    EXPECT_EQ(log, (Log{"op done", "counter reached", "shared done"}));
}

TEST_F(EngineTest, TaskThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    engine::SceneObject& object = world.CreateObject("O");
    auto& host = object.AddComponent<Host>();
    auto body = [](Log& log, engine::SceneObject& object) -> Task {
        co_await NextFrame{};
        // A coroutine can't be destroyed while it is running, so the body continues to its next
        // co_await and is dropped there, unlike a suspended task, which goes at once.
        object.SetActive(false);
        log.push_back("after deactivate");
        co_await NextFrame{};
        log.push_back("never");
    };
    host.StartCoroutine(body(log, object));
    Frames(5);
    EXPECT_EQ(log, (Log{"after deactivate"}));
    EXPECT_EQ(world.scheduler().taskCount(), 0u);
}

TEST_F(EngineTest, StopByNameLeavesOtherTasks) {
    auto& host = world.CreateObject("O").AddComponent<Host>();
    auto& other = world.CreateObject("P").AddComponent<Host>();
    host.StartCoroutine(Sleeper(log, "blink", 0.5), "Blink");
    host.StartCoroutine(Sleeper(log, "blink2", 0.5), "Blink");
    host.StartCoroutine(Sleeper(log, "move", 0.5), "Move");
    other.StartCoroutine(Sleeper(log, "other blink", 0.5), "Blink");
    // Both tasks named "Blink" on this host stop; the one with the same name on the other host is
    // out of reach.
    host.StopCoroutine("Blink");
    Seconds(1);
    EXPECT_EQ(log, (Log{"move", "other blink"}));
}

}  // namespace
}  // namespace engine_test
