/*
 * Feeds key, mouse and touch events to Input by hand and closes each frame with EndFrame, whose
 * argument is the current time in seconds. Key edges and typed text last until EndFrame, held keys
 * go on past it, and touches move to their next phase there.
 */
#include "platform/engine/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;

TEST(InputTest, KeysGoDownOnceAndClearAtFrameEnd) {
    Input input;
    input.KeyDown(Key::Escape);
    input.KeyDown(Key::Escape);  // repeat
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    input.EndFrame(0.1);
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    input.KeyDown(Key::Escape);  // still held: no new edge
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    input.KeyUp(Key::Escape);
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    input.TextInput("ab");
    EXPECT_EQ(input.inputString(), "ab");
    input.EndFrame(0.2);
    EXPECT_FALSE(input.GetKey(Key::Escape));
    EXPECT_EQ(input.inputString(), "");
}

TEST(InputTest, MouseClickIsATouchThatLivesAtLeastOneFramePerPhase) {
    Input input;
    input.MouseButtonDown(0, {10, 20});
    // Both button edges show in this frame, but the touch stays in Began and reaches Ended only
    // after EndFrame, so a reader that polls once a frame misses neither phase.
    input.MouseButtonUp(0, {10, 20});  // the same frame
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).fingerId, Input::MOUSE_FINGER_ID);
    input.EndFrame(0.0);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.EndFrame(0.02);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, TouchPhasesAndTapCount) {
    Input input;
    input.TouchDown(3, {100, 100});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.EndFrame(0.0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.TouchMove(3, {110, 100});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (engine::Vec2{10, 0}));
    input.EndFrame(0.02);
    input.TouchUp(3, {110, 100});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).tapCount, 1);
    input.EndFrame(0.04);

    // The new touch lies 5 units away on each axis from where the last one ended, and follows it
    // at once, so the count goes to 2 even though the finger id differs.
    input.TouchDown(4, {115, 105});  // soon and near: a double tap
    EXPECT_EQ(input.GetTouch(0).tapCount, 2);
    // The touch began in this same frame, so its Canceled phase shows only after the next
    // EndFrame.
    input.TouchCancel(4);
    input.EndFrame(0.5);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    input.EndFrame(0.52);
    // The spot is the same as before, but the time is now 0.52 against 0.04 for the previous
    // touch, so the count starts again at 1.
    input.TouchDown(5, {115, 105});  // too late
    EXPECT_EQ(input.GetTouch(0).tapCount, 1);
}

TEST(InputTest, KeyNames) {
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    // Names match without regard to case, as "space" and "Q" show; unknown and empty names give no
    // key.
    const Case cases[] = {
        {"Escape", Key::Escape},
        {"space", Key::Space},
        {"Left", Key::Left},
        {"F11", Key::F11},
        {"AC Back", Key::AcBack},
        {"a", engine::KeyFromChar('a')},
        {"Q", engine::KeyFromChar('q')},
        {"7", engine::KeyFromChar('7')},
        {"Nope", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::KeyFromName(c.name), c.key) << c.name;
}

}  // namespace
