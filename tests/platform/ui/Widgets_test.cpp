// Button, Toggle, Slider and TextInput driven through the event system.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "UiTestHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toggle.h"
#include "support/PlatformFixture.h"

namespace {

using testing_ui::Box;
using testing_ui::ImageBox;

// The widgets get their presses through the event system, so each test needs one in its world.
class WidgetsTest : public support::PlatformTest {
protected:
    WidgetsTest() { world().CreateObject("EventSystem").AddComponent<gui::EventSystem>(); }
};

TEST_F(WidgetsTest, ButtonDarkensWhileHeldAndIgnoresTapsWhenNotInteractable) {
    auto& image = ImageBox(world(), "Button", {0, 0, 100, 100});
    auto& button = image.gameObject().AddComponent<gui::Button>();
    int clicks = 0;
    button.onClick += [&] { ++clicks; };

    world().input().TouchDown(1, {50, 50});
    // Input is queued and acted on when a frame runs. Press and release get a frame each, so that
    // the held state in between can be observed.
    world().RunFrame();
    nlohmann::json state;
    button.Describe(state);
    EXPECT_TRUE(state["pressed"]);
    world().input().TouchUp(1, {50, 50});
    world().RunFrame();
    button.Describe(state);
    EXPECT_FALSE(state["pressed"]);
    EXPECT_EQ(clicks, 1);

    // The count must stay at 1: the tap lands on the same spot as before, so only the interactable
    // flag differs.
    button.SetInteractable(false);
    testing_ui::Tap(world(), {50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndASilentSetDoesNotNotify) {
    auto& image = ImageBox(world(), "Toggle", {0, 0, 100, 100});
    auto& mark = world().CreateObject("Check", &image.gameObject());
    auto& toggle = image.gameObject().AddComponent<gui::Toggle>();
    toggle.checkmark = mark.handle();
    std::vector<bool> seen;
    toggle.onValueChanged += [&](bool on) { seen.push_back(on); };

    // Updates the checkmark although it skips the event; the list compared at the end has no entry
    // for it.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(mark.activeSelf());
    testing_ui::Tap(world(), {50, 50});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(mark.activeSelf());
    toggle.SetIsOn(false);  // no change, no event
    toggle.SetIsOn(true);
    // The tap turns the toggle off and the last call turns it on. The call between them repeats
    // the current value and adds nothing.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(WidgetsTest, SliderFollowsPressAndDragBetweenDownAndUp) {
    auto& image = ImageBox(world(), "Slider", {100, 0, 200, 40});
    auto& fill = world().CreateObject("Fill", &image.gameObject());
    auto& slider = image.gameObject().AddComponent<gui::Slider>();
    slider.fill = fill.handle();
    std::vector<std::string> log;
    slider.onPointerDown += [&] { log.push_back("down"); };
    slider.onPointerUp += [&] { log.push_back("up"); };
    slider.onValueChanged += [&](float v) { log.push_back(std::to_string(static_cast<int>(v * 100))); };

    // The bar spans x from 100 to 300. The press at 150 gives 50 / 200 = 0.25. The first of two
    // steps reaches 275, which is 0.875 and is logged as 87 because the cast cuts off the
    // fraction. The second reaches 400, beyond the end, and is held at 1.
    testing_ui::DragPointer(world(), {150, 20}, {400, 20}, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "25", "87", "100", "up"}));
    // The fill shows the value through its right anchor, so at 1 it reaches the full width of the
    // bar.
    EXPECT_FLOAT_EQ(fill.transform.anchorMax.x, 1);

    slider.SetValueWithoutNotify(0.3f);
    // Still the five entries of the drag, while the fill has moved: the silent setter redraws but
    // does not report.
    EXPECT_EQ(log.size(), 5u);
    EXPECT_FLOAT_EQ(fill.transform.anchorMax.x, 0.3f);
    // NaN compares false with everything, so it can pass through a plain range check; the slider
    // is expected to end at 0 instead.
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider.value(), 0);
}

TEST_F(WidgetsTest, TextInputTypesWhileFocusedAndEndsOnReturnOrAPressElsewhere) {
    auto& field = ImageBox(world(), "Field", {0, 0, 300, 60});
    auto& label = Box(world(), "Label", {0, 0, 300, 60}, &field.gameObject()).AddComponent<gui::Text>();
    auto& input = field.gameObject().AddComponent<gui::TextInput>();
    input.textComponent = label.handle<gui::Text>();
    // Counts characters, not bytes: the four kept from the five typed below take five bytes in
    // UTF-8.
    input.characterLimit = 4;
    std::vector<std::string> ended;
    input.onEndEdit += [&](const std::string& text) { ended.push_back(text); };

    // Sent before the field has focus. The text must be dropped rather than kept for later, or it
    // would appear after the tap.
    world().input().TextInput("ignored");
    world().RunFrame();
    EXPECT_EQ(input.text(), "");

    testing_ui::Tap(world(), {10, 10});
    ASSERT_TRUE(input.isFocused());
    world().input().TextInput("héllo");
    world().RunFrame();
    EXPECT_EQ(input.text(), "héll");  // four characters, the é kept whole
    world().input().KeyDown(engine::Key::Backspace);
    world().RunFrame();
    world().input().KeyUp(engine::Key::Backspace);
    world().input().KeyDown(engine::Key::Return);
    world().RunFrame();
    // Backspace has removed the last of the four characters, and Return reports what is left,
    // once, and takes the focus away.
    EXPECT_EQ(ended, (std::vector<std::string>{"hél"}));
    EXPECT_FALSE(input.isFocused());

    testing_ui::Tap(world(), {10, 10});
    // Far outside the 300x60 field. Losing the focus this way also reports an end of editing, the
    // second in the list, even though nothing was typed since the field was tapped again.
    testing_ui::Tap(world(), {900, 500});
    EXPECT_FALSE(input.isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

}  // namespace
