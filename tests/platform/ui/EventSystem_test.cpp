/*
 * Sends touches, drags and wheel turns through the world's input, runs frames and checks which
 * button or scroll view they reach. The fixture puts one event system into the world, and its
 * buttons count presses and clicks apart, since a press can reach a button without ending as a
 * click. Where elements overlap, the one created later lies on top in these scenes.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "UiTestHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollView.h"
#include "support/PlatformFixture.h"

namespace {

using testing_ui::Box;
using testing_ui::ImageBox;

class EventSystemTest : public support::PlatformTest {
protected:
    EventSystemTest() { world().CreateObject("EventSystem").AddComponent<gui::EventSystem>(); }

    // The handlers hold both counters by reference, so the caller's variables must outlive the
    // last event sent to the button.
    gui::Button& CountingButton(const char* name, engine::Rect rect, engine::SceneObject* parent, int& downs,
                                int& clicks) {
        auto& image = ImageBox(world(), name, rect, parent);
        auto& button = image.gameObject().AddComponent<gui::Button>();
        button.onPointerDown += [&downs] { ++downs; };
        button.onClick += [&clicks] { ++clicks; };
        return button;
    }
};

TEST_F(EventSystemTest, TheTopmostTargetGetsTheTapAndClickNeedsReleaseOverIt) {
    int backDowns = 0, backClicks = 0, frontDowns = 0, frontClicks = 0;
    CountingButton("Back", {0, 0, 200, 200}, nullptr, backDowns, backClicks);
    CountingButton("Front", {50, 50, 100, 100}, nullptr, frontDowns, frontClicks);

    testing_ui::Tap(world(), {100, 100});
    EXPECT_EQ(frontDowns, 1);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backDowns, 0);

    // The front button starts at 50, so this point lies on the back one alone.
    testing_ui::Tap(world(), {10, 10});
    EXPECT_EQ(backClicks, 1);

    // Pressed on the front button, released on the back one: a down, no click anywhere.
    world().input().TouchDown(1, {100, 100});
    world().RunFrame();
    world().input().TouchUp(1, {180, 10});
    world().RunFrame();
    EXPECT_EQ(frontDowns, 2);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);
}

TEST_F(EventSystemTest, PressesAroundAScreenChangeActivateNothing) {
    int downs = 0, clicks = 0;
    CountingButton("Button", {0, 0, 200, 200}, nullptr, downs, clicks);
    // Pressed before the change, released after it: no click.
    world().input().TouchDown(0, {20, 20});
    world().RunFrame();
    // The finger never leaves the button between press and release; the screen change alone has to
    // cancel the click.
    world().ScreenChanged();
    world().input().TouchUp(0, {20, 20});
    world().RunFrame();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 0);

    // A wait of 0.2 seconds is too short to end the guard that follows a screen change;
    // WaitOutScreenChange further down waits until it is over.
    RunFor(0.2);
    testing_ui::Tap(world(), {20, 20});  // within the guard: reaches nothing
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 0);

    WaitOutScreenChange();
    testing_ui::Tap(world(), {20, 20});
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, RaysSkipNonTargetsDisabledCanvasesAndPassThroughGroups) {
    int downs = 0, clicks = 0;
    CountingButton("Button", {0, 0, 200, 200}, nullptr, downs, clicks);
    auto& overlay = ImageBox(world(), "Overlay", {0, 0, 200, 200});
    // The overlay lies above the button, but a ray must not stop at what is no raycast target, so
    // the tap goes through.
    overlay.raycastTarget = false;
    testing_ui::Tap(world(), {20, 20});
    EXPECT_EQ(clicks, 1);

    auto& canvas = Box(world(), "Dialog", {0, 0, 1280, 720});
    canvas.AddComponent<gui::Canvas>();
    // The blocker has no handler of its own, so a tap it catches shows only in the click count
    // staying where it was.
    ImageBox(world(), "Blocker", {0, 0, 1280, 720}, &canvas);
    testing_ui::Tap(world(), {20, 20});
    EXPECT_EQ(clicks, 1);  // the blocker caught it

    canvas.GetComponent<gui::Canvas>()->SetEnabled(false);
    testing_ui::Tap(world(), {20, 20});
    EXPECT_EQ(clicks, 2);

    canvas.GetComponent<gui::Canvas>()->SetEnabled(true);
    // The blocker itself is left unchanged; the group on its parent is what lets the tap past.
    canvas.AddComponent<gui::CanvasGroup>().blocksRaycasts = false;
    testing_ui::Tap(world(), {20, 20});
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, ADragFromAButtonScrollsTheViewAndCancelsTheClick) {
    auto& view = Box(world(), "View", {0, 0, 400, 200});
    view.AddComponent<gui::Image>().raycastTarget = true;
    view.AddComponent<gui::RectMask>();
    auto& content = Box(world(), "Content", {0, 0, 1200, 200}, &view);
    auto& scroll = view.AddComponent<gui::ScrollView>();
    scroll.content = content.handle();
    scroll.vertical = false;
    // Without inertia the content stays where the pointer leaves it, so its offset can be compared
    // exactly.
    scroll.inertia = false;
    int downs = 0, clicks = 0;
    CountingButton("Button", {0, 0, 100, 100}, &content, downs, clicks);

    // A move below the drag threshold is still a tap.
    testing_ui::DragPointer(world(), {20, 50}, {24, 52}, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content.transform.anchoredPosition.x, 0);

    // The pointer travels from 50 to -50 and the content follows it all the way: the offset is the
    // full -100, with nothing held back for the drag threshold.
    testing_ui::DragPointer(world(), {50, 50}, {-50, 50});
    EXPECT_EQ(downs, 2);  // the press reached the button before the drag began
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content.transform.anchoredPosition.x, -100);
}

TEST_F(EventSystemTest, WheelGoesToTheScrollViewUnderTheMouse) {
    auto& view = Box(world(), "View", {0, 0, 400, 200});
    view.AddComponent<gui::Image>();
    auto& content = Box(world(), "Content", {0, 0, 1200, 200}, &view);
    auto& scroll = view.AddComponent<gui::ScrollView>();
    scroll.content = content.handle();
    scroll.vertical = false;

    world().input().MouseMove({600, 600});  // outside the view
    world().input().MouseWheel(-1);
    world().RunFrame();
    EXPECT_FLOAT_EQ(content.transform.anchoredPosition.x, 0);

    world().input().MouseMove({100, 100});
    world().input().MouseWheel(-2);
    world().RunFrame();
    // With vertical scrolling off, the wheel moves the content sideways, here two steps to the
    // left. The -1 turned outside the view must not be saved up, or this would come to three
    // steps.
    EXPECT_FLOAT_EQ(content.transform.anchoredPosition.x, -2 * scroll.scrollSensitivity);
}

}  // namespace
