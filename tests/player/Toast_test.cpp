/*
 * Runs toasts on a small hand-built object and steps the fixture's time to watch them appear and
 * hide. Showing a toast sets the label and an animator flag, then schedules a hide about 2.8 s
 * later that clears the flag and runs a callback. Overlapping toasts share one label, one flag and
 * one callback slot, but each keeps its own scheduled hide.
 */
#include "player/Toast.h"

#include <gtest/gtest.h>

#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "support/PlatformFixture.h"

namespace {

class ToastTest : public support::PlatformTest {
protected:
    ToastTest() {
        auto& object = world().CreateObject("Toast");
        animator = &object.AddComponent<gui::Animator>();
        animator->SetController(gui::MakeShowHideController("ShouldNotShow"));
        text =
            &world().CreateObject("Label", &world().CreateObject("Panel", &object)).AddComponent<gui::Text>();
        // Added after the animator and the label, followed by one frame, so that the toast can
        // find both. The label sits two levels down, so looking at direct children would miss it.
        toast = &object.AddComponent<Toast>();
        RunFrames(1);
    }
    // Despite its name, the flag is true while the toast is visible.
    bool Shown() const { return animator->GetBool("ShouldNotShow"); }

    gui::Animator* animator;
    gui::Text* text;
    Toast* toast;
};

TEST_F(ToastTest, FindsItsPartsAndHidesAfterTheShowTime) {
    EXPECT_EQ(toast->toasterAnim, animator);
    EXPECT_EQ(toast->toastText, text);
    int hidden = 0;
    toast->ShowToast("Downloading Video !!", [&] { ++hidden; });
    EXPECT_EQ(text->text(), "Downloading Video !!");
    EXPECT_TRUE(Shown());
    // 2.7 s and then 2.9 s bracket the hide at 2.8 s.
    RunFor(2.7);
    EXPECT_TRUE(Shown());
    RunFor(0.2);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(hidden, 1);
    RunFor(0.5);
    EXPECT_EQ(animator->GetCurrentClipName(), "Hide");
}

TEST_F(ToastTest, OverlappingToastsHideAtTheFirstScheduleAndRunTheLastCallbackAtEachHide) {
    std::vector<std::string> calls;
    toast->ShowToast("A", [&] { calls.push_back("a"); });
    RunFor(1.0);
    toast->ShowToast("B", [&] { calls.push_back("b"); });
    EXPECT_EQ(text->text(), "B");
    RunFor(1.75);
    EXPECT_TRUE(Shown());
    RunFor(0.1);  // 2.8 s after A
    EXPECT_FALSE(Shown());
    // A's hide, due at 2.8 s, runs B's callback because the second call replaced the stored one.
    // B's own hide later runs it again.
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    RunFor(1.0);  // 2.8 s after B
    EXPECT_FALSE(Shown());
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(text->text(), "B");
}

TEST_F(ToastTest, AnEmptyCallbackIsFine) {
    toast->ShowToast("No Internet Connection !!", nullptr);
    RunFor(3.0);
    EXPECT_FALSE(Shown());
}

}  // namespace
