// Which components a frame starts and updates, and in what order, when the tree changes
// while the frame runs or between frames.
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"

namespace engine_test {
namespace {

using engine::SceneObject;

// Runs a scripted action in its Start or Update.
class Actor : public engine::Component {
public:
    std::function<void()> onStart, onUpdate;

protected:
    void Start() override {
        if (onStart) onStart();
    }
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// Only Start: the World stops visiting it after its first frame.
class StartOnly : public engine::Component {
public:
    explicit StartOnly(Log& log) : _log(log) {}

protected:
    void Start() override { _log.push_back("startOnly.Start"); }
    void OnApplicationPause(bool paused) override {
        _log.push_back(paused ? "startOnly.Pause" : "startOnly.Resume");
    }

private:
    Log& _log;
};

class FrameOrderTest : public EngineTest {
protected:
    Recorder& Updating(SceneObject& object, const std::string& tag) {
        auto& recorder = object.AddComponent<Recorder>(log, tag);
        recorder.recordUpdates = true;
        return recorder;
    }
    // One frame's log, without what earlier frames wrote.
    Log Frame() {
        log.clear();
        world.RunFrame();
        return log;
    }
};

TEST_F(FrameOrderTest, UpdatesFollowTheTreeNotTheOrderOfAdding) {
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B");
    SceneObject& a1 = world.CreateObject("A1", &a);
    Updating(b, "b");
    Updating(a1, "a1");
    Updating(a, "a");
    EXPECT_EQ(Frame(), (Log{"a.Start", "a1.Start", "b.Start", "a.Update", "a1.Update", "b.Update"}));

    b.SetSiblingIndex(0);
    EXPECT_EQ(Frame(), (Log{"b.Update", "a.Update", "a1.Update"}));
    a1.SetParent(&b);
    EXPECT_EQ(Frame(), (Log{"b.Update", "a1.Update", "a.Update"}));
    a1.SetParent(nullptr);  // the last root
    EXPECT_EQ(Frame(), (Log{"b.Update", "a.Update", "a1.Update"}));
}

TEST_F(FrameOrderTest, ComponentAddedDuringUpdateWaitsForTheNextFrame) {
    SceneObject& early = world.CreateObject("Early");
    SceneObject& late = world.CreateObject("Late");
    Updating(early, "early");
    auto& adder = late.AddComponent<Actor>();
    world.RunFrame();
    // Added later in the frame to an object that comes earlier in the tree, and to a
    // later one: neither starts before the next frame.
    adder.onUpdate = [&] {
        Updating(early, "added-early");
        Updating(world.CreateObject("Later"), "added-later");
        adder.onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Log{"early.Update", "added-early.Awake", "added-early.OnEnable", "added-later.Awake",
                            "added-later.OnEnable"}));
    EXPECT_EQ(Frame(), (Log{"added-early.Start", "added-later.Start", "early.Update", "added-early.Update",
                            "added-later.Update"}));
}

TEST_F(FrameOrderTest, ComponentDestroyedDuringUpdateIsNotUpdatedAgain) {
    SceneObject& first = world.CreateObject("First");
    SceneObject& second = world.CreateObject("Second");
    auto& victimBefore = Updating(first, "before");
    auto& killer = second.AddComponent<Actor>();
    auto& victimAfter = Updating(second, "after");
    SceneObject& third = world.CreateObject("Third");
    Updating(third, "self");
    world.RunFrame();

    killer.onUpdate = [&] {
        world.DestroyComponent(victimBefore);
        world.DestroyComponent(victimAfter);
        killer.onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Log{"before.Update", "before.OnDisable", "before.OnDestroy", "after.OnDisable",
                            "after.OnDestroy", "self.Update"}));
    // Destroying itself in its own Update: the frame goes on with the others, and the
    // released memory is never visited again.
    auto& selfKiller = third.AddComponent<Actor>();
    selfKiller.onUpdate = [&] { world.Destroy(selfKiller.gameObject()); };
    EXPECT_EQ(Frame(), (Log{"self.Update", "self.OnDisable", "self.OnDestroy"}));
    EXPECT_EQ(Frame(), Log{});
    Updating(world.CreateObject("Fresh"), "fresh");
    EXPECT_EQ(Frame(), (Log{"fresh.Start", "fresh.Update"}));
}

TEST_F(FrameOrderTest, ActivationChangesDuringAFrame) {
    SceneObject& driver = world.CreateObject("Driver");
    SceneObject& flicker = world.CreateObject("Flicker");
    SceneObject& sleeper = world.CreateObject("Sleeper");
    auto& actor = driver.AddComponent<Actor>();
    Updating(flicker, "flicker");
    Updating(sleeper, "sleeper");
    sleeper.SetActive(false);
    world.RunFrame();

    // Off and on again before its turn: it was active when the frame began, so it still
    // updates. Woken during the frame: it waits for the next one.
    actor.onUpdate = [&] {
        flicker.SetActive(false);
        flicker.SetActive(true);
        sleeper.SetActive(true);
        actor.onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Log{"flicker.OnDisable", "flicker.OnEnable", "sleeper.OnEnable", "flicker.Update"}));
    EXPECT_EQ(Frame(), (Log{"sleeper.Start", "flicker.Update", "sleeper.Update"}));

    // Switched off before its turn: no Update this frame.
    actor.onUpdate = [&] {
        sleeper.SetActive(false);
        actor.onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Log{"sleeper.OnDisable", "flicker.Update"}));
    // Switched off and on between frames: it updates again from the next frame.
    sleeper.SetActive(true);
    flicker.SetActive(false);
    flicker.SetActive(true);
    EXPECT_EQ(Frame(), (Log{"flicker.Update", "sleeper.Update"}));
}

TEST_F(FrameOrderTest, EnabledDuringStartBeforeItsTurnStartsTheSameFrame) {
    SceneObject& object = world.CreateObject("O");
    auto& enabler = object.AddComponent<Actor>();
    auto& late = Updating(object, "late");
    late.SetEnabled(false);
    enabler.onStart = [&] { late.SetEnabled(true); };
    EXPECT_EQ(Frame(), (Log{"late.OnEnable", "late.Start", "late.Update"}));
}

// Disabled components wait outside the frame; one enabled during another's Update is still
// updated that frame if its turn is to come, and the components after the enabler each
// get their one Update.
TEST_F(FrameOrderTest, EnabledDuringUpdateIsUpdatedOnlyIfItsTurnIsToCome) {
    SceneObject& object = world.CreateObject("O");
    auto& early = Updating(object, "early");
    auto& enabler = object.AddComponent<Actor>();
    Updating(object, "next");
    auto& late = Updating(object, "late");
    world.RunFrame();
    early.SetEnabled(false);
    late.SetEnabled(false);
    EXPECT_EQ(Frame(), (Log{"next.Update"}));
    int enablerUpdates = 0;
    enabler.onUpdate = [&] {
        if (enablerUpdates++ > 0) return;
        early.SetEnabled(true);
        late.SetEnabled(true);
    };
    EXPECT_EQ(Frame(), (Log{"early.OnEnable", "late.OnEnable", "next.Update", "late.Update"}));
    EXPECT_EQ(enablerUpdates, 1);
    EXPECT_EQ(Frame(), (Log{"early.Update", "next.Update", "late.Update"}));
}

TEST_F(FrameOrderTest, ComponentWithoutUpdateStartsOnceAndStillHearsPause) {
    SceneObject& object = world.CreateObject("O");
    object.AddComponent<StartOnly>(log);
    Frames(3);
    object.SetActive(false);
    object.SetActive(true);
    Frames(2);
    EXPECT_EQ(log, (Log{"startOnly.Start"}));
    world.SetApplicationPaused(true);
    EXPECT_EQ(log, (Log{"startOnly.Start", "startOnly.Pause"}));
}

}  // namespace
}  // namespace engine_test
