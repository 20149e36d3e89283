/*
 * Runs animators through simulated frames and checks which clip they are in and what it does to
 * the object's transform and canvas group. The tests set a controller first, then change
 * parameters, and run frames before reading the result. Ready-made controllers serve for the
 * pop-in and show/hide tests, while one built by hand covers triggers and integer conditions.
 */
#include "platform/ui/Animator.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "support/PlatformFixture.h"

namespace {

class AnimatorTest : public support::PlatformTest {
protected:
    engine::SceneObject& object = world().CreateObject("Animated");
    gui::Animator& animator = object.AddComponent<gui::Animator>();
};

TEST_F(AnimatorTest, PopInHoldsBelowFullScaleUntilTheBoolThenEndsAtFullScale) {
    animator.SetController(gui::MakePopInController("ShowAnim"));
    EXPECT_EQ(object.transform.localScale.x, 0);  // hidden from the first frame drawn
    RunFor(2.0);
    // Two seconds pass without the bool being set: time alone must not leave this clip.
    EXPECT_EQ(animator.GetCurrentClipName(), "Hidden");
    EXPECT_LT(object.transform.localScale.x, 1);

    animator.SetBool("ShowAnim", true);
    // The peak is followed frame by frame because the scale passes 1 on the way and is back at 1
    // by the end.
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        world().RunFrame();
        peak = std::max(peak, object.transform.localScale.x);
    }
    EXPECT_EQ(animator.GetCurrentClipName(), "PopIn");
    EXPECT_GT(peak, 1.0f);  // overshoots for the pop
    EXPECT_FLOAT_EQ(object.transform.localScale.x, 1);
    EXPECT_FLOAT_EQ(object.transform.localScale.y, 1);
}

TEST_F(AnimatorTest, ShowHideFollowsItsBoolAndARepeatedShowDoesNotRestart) {
    object.transform.anchoredPosition = {10, 500};
    animator.SetController(gui::MakeShowHideController("ShouldNotShow"));
    auto* group = object.GetComponent<gui::CanvasGroup>();
    // The test adds no canvas group itself; one has to have been supplied by now.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 0);

    animator.SetBool("ShouldNotShow", true);
    RunFor(0.5);
    EXPECT_EQ(animator.GetCurrentClipName(), "Show");
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(object.transform.anchoredPosition, (engine::Vec2{10, 500}));  // slid back to rest
    // Setting the bool to the value it already has must let the clip run on; a restart would put
    // stateTime back below the time noted here.
    float time = animator.stateTime();
    animator.SetBool("ShouldNotShow", true);
    world().RunFrame();
    EXPECT_GT(animator.stateTime(), time);

    animator.SetBool("ShouldNotShow", false);
    RunFor(0.5);
    EXPECT_EQ(animator.GetCurrentClipName(), "Hide");
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(AnimatorTest, TriggersAreConsumedAndIntegersCompare) {
    auto controller = std::make_shared<gui::AnimatorController>();
    controller->defaultState = "A";
    controller->clips = {{"A", 1, true, {}}, {"B", 1, true, {}}, {"C", 1, true, {}}};
    // The last transition names no source state, and below it is taken from B.
    controller->transitions = {
        {"A", "B", {{"Go", gui::Condition::Mode::If}}},
        {"B", "A", {{"Go", gui::Condition::Mode::If}}},
        {"", "C", {{"Level", gui::Condition::Mode::Greater, 2}}},
    };
    animator.SetController(controller);
    animator.SetTrigger("Go");
    RunFrames(3);
    EXPECT_EQ(animator.GetCurrentClipName(), "B");  // one trigger, one transition

    // Greater is strict: against a threshold of 2, a level of 2 stays in B and 3 moves on to C.
    animator.SetInteger("Level", 2);
    world().RunFrame();
    EXPECT_EQ(animator.GetCurrentClipName(), "B");
    animator.SetInteger("Level", 3);
    world().RunFrame();
    EXPECT_EQ(animator.GetCurrentClipName(), "C");
}

TEST_F(AnimatorTest, ADisabledAnimatorLeavesTheObjectAlone) {
    animator.SetController(gui::MakePopInController("ShowAnim"));
    animator.SetEnabled(false);
    // SetController has already brought the scale down to 0, so it is put back to 1 by hand; a
    // later write by the disabled animator would then show.
    object.transform.localScale = {1, 1, 1};
    animator.SetBool("ShowAnim", true);
    RunFor(1.0);
    EXPECT_EQ(animator.GetCurrentClipName(), "Hidden");
    EXPECT_EQ(object.transform.localScale.x, 1);
}

}  // namespace
