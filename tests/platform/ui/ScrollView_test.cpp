/*
 * Drives a scroll view with simulated drags and wheel turns and checks where its content ends up.
 * The fixture puts content 1200 wide into a view 400 wide, so the content's x may rest between 0
 * at the start and 400 - 1200 = -800 at the end. Input takes effect as the world runs frames,
 * after which the tests read that x through one helper.
 */
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "UiTestHelpers.h"
#include "platform/ui/Canvas.h"
#include "support/PlatformFixture.h"

namespace {

using testing_ui::Box;

class ScrollViewTest : public support::PlatformTest {
protected:
    ScrollViewTest() {
        world().CreateObject("EventSystem").AddComponent<gui::EventSystem>();
        auto& view = Box(world(), "View", {0, 0, 400, 200});
        view.AddComponent<gui::Image>();
        content = &Box(world(), "Content", {0, 0, 1200, 200}, &view);
        scroll = &view.AddComponent<gui::ScrollView>();
        scroll->content = content->handle();
        // The content is exactly as high as the view, and switching this axis off leaves x as the
        // one coordinate to check.
        scroll->vertical = false;
    }
    float X() const { return content->transform.anchoredPosition.x; }

    engine::SceneObject* content;
    gui::ScrollView* scroll;
};

TEST_F(ScrollViewTest, PulledPastTheStartItStretchesLessThanTheDragAndSpringsBack) {
    // Without inertia the way back to 0 is the spring's work alone, not mixed with a glide from
    // the fling.
    scroll->inertia = false;
    testing_ui::DragPointer(world(), {100, 100}, {300, 100});
    EXPECT_GT(X(), 0);
    EXPECT_LT(X(), 200);
    RunFor(1.0);
    EXPECT_NEAR(X(), 0, 0.5);
}

TEST_F(ScrollViewTest, InertiaGlidesOnAfterAFlingAndComesToRestInsideTheEdges) {
    // Three steps for 100 units make a quick drag, which leaves speed at the release.
    testing_ui::DragPointer(world(), {300, 100}, {200, 100}, 3);
    float released = X();
    EXPECT_GT(std::abs(scroll->velocity().x), 1);
    RunFrames(10);
    EXPECT_LT(X(), released);
    RunFor(5.0);
    EXPECT_EQ(scroll->velocity().x, 0);
    EXPECT_GE(X(), -800);  // content 1200 in a 400 view
    EXPECT_LE(X(), 0);
}

TEST_F(ScrollViewTest, ClampedStopsAtTheEndAndNormalizedPositionRoundTrips) {
    scroll->movementType = gui::ScrollView::MovementType::Clamped;
    // The finger travels 2390 units left, far beyond the 800 the content can move.
    testing_ui::DragPointer(world(), {390, 100}, {-2000, 100});
    RunFor(2.0);
    EXPECT_FLOAT_EQ(X(), -800);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);

    std::vector<float> seen;
    // Subscribed after the drag, so the list holds just the change made by the call below: 0.25 of
    // -800 is -200, reported once.
    scroll->onValueChanged += [&](engine::Vec2 n) { seen.push_back(n.x); };
    scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(X(), -200);
    EXPECT_EQ(seen, (std::vector<float>{0.25f}));
}

TEST_F(ScrollViewTest, ADisabledViewIgnoresDragsAndWheel) {
    scroll->SetEnabled(false);
    testing_ui::DragPointer(world(), {300, 100}, {100, 100});
    world().input().MouseMove({100, 100});
    world().input().MouseWheel(-3);
    world().RunFrame();
    EXPECT_EQ(X(), 0);

    // The same drag now moves the content by its full 100 - 300 = -200, which shows that being
    // disabled was what stopped it before.
    scroll->SetEnabled(true);
    scroll->inertia = false;
    testing_ui::DragPointer(world(), {300, 100}, {100, 100});
    EXPECT_FLOAT_EQ(X(), -200);
}

class FastScroll : public gui::ScrollView {
protected:
    engine::Vec2 ContentPositionForDrag(engine::Vec2 start, engine::Vec2 delta) const override {
        return start + delta * 2;
    }
};

TEST_F(ScrollViewTest, ASubclassScalesTheDragButNotTheWheel) {
    // The fixture's own scroll view goes first, so that two components do not both move the same
    // content.
    world().DestroyComponent(*scroll);
    auto& fast = content->parent()->AddComponent<FastScroll>();
    fast.content = content->handle();
    fast.vertical = false;
    fast.inertia = false;
    testing_ui::DragPointer(world(), {300, 100}, {200, 100});
    // A drag of -100 is doubled to -200 by the override. The wheel step below adds its plain
    // sensitivity, as it does not pass through that method.
    EXPECT_FLOAT_EQ(X(), -200);
    world().input().MouseMove({100, 100});
    world().input().MouseWheel(-1);
    world().RunFrame();
    EXPECT_FLOAT_EQ(X(), -200 - fast.scrollSensitivity);
}

}  // namespace
