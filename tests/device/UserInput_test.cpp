/*
 * Checks how the main screen's back key handling decides between asking to quit, sending the app
 * to the background and closing a dialog. With nothing open, a press shows the parental gate and
 * sets exitRequested for a short window; a second press inside it moves the app to the background,
 * and a later one closes the open dialog. The same component relays touches to listeners, and the
 * last test covers one handler being switched on by a press that another has taken.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/ui/Text.h"
#include "player/PlayerSceneUserInput.h"
#include "support/DialogsFixture.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"
#include "ui/MainSceneUserInput.h"
#include "ui/ParentalDialog.h"

namespace {

using Type = ui::dialogs::Dialogs::DialogType;

class BackKeyTest : public support::DialogsTest {
protected:
    void SetUp() override { Start(); }

    MainSceneUserInput& input() { return *Object("MainSceneUserInput").GetComponent<MainSceneUserInput>(); }
    void Back() { Press(engine::Key::Escape); }
    bool GateShown() { return Visible("Dialogs/ParentalDialog"); }
    // Counts moves to the background, which the system fake keeps apart from real quits in
    // quitCount.
    int backgrounded() const { return system.moveToBackCount; }
};

TEST_F(BackKeyTest, FirstPressAsksToQuitBehindTheGate) {
    Back();
    EXPECT_TRUE(GateShown());
    EXPECT_TRUE(input().exitRequested());
    EXPECT_EQ(backgrounded(), 0);
    // The window is over by 0.45 s, while the next test shows that 0.3 s is still inside it.
    // Letting it run out does nothing by itself.
    RunFor(0.45);
    EXPECT_FALSE(input().exitRequested());
    EXPECT_EQ(backgrounded(), 0);
}

TEST_F(BackKeyTest, SecondPressWithinTheWindowSendsTheAppToTheBackground) {
    Back();
    RunFor(0.3);
    Back();
    EXPECT_EQ(backgrounded(), 1);
    EXPECT_EQ(system.quitCount, 0);
}

TEST_F(BackKeyTest, TheAndroidBackKeyCountsAsTheSameKey) {
    world().input().KeyDown(engine::Key::Escape);
    world().input().KeyDown(engine::Key::AcBack);  // the desktop backend sends both
    // Both keys went down in this one frame. Counted separately, they would be a first and a
    // second press, and the app would already be in the background.
    RunFrames(1);
    world().input().KeyUp(engine::Key::Escape);
    world().input().KeyUp(engine::Key::AcBack);
    EXPECT_TRUE(GateShown());
    EXPECT_EQ(backgrounded(), 0);
    RunFor(0.2);
    Press(engine::Key::AcBack);
    EXPECT_EQ(backgrounded(), 1);
}

TEST_F(BackKeyTest, APressAfterTheWindowClosesTheGateInstead) {
    Back();
    RunFor(0.5);
    Back();
    EXPECT_FALSE(GateShown());
    EXPECT_FALSE(dialogs().isAnyDialogOpened);
    EXPECT_EQ(backgrounded(), 0);
}

TEST_F(BackKeyTest, APressAfterTheWindowClosesThePassedQuitQuestion) {
    Back();
    PassGate();
    ASSERT_TRUE(Visible("Dialogs/GenericDialog"));
    RunFor(0.2);
    Back();
    EXPECT_FALSE(Visible("Dialogs/GenericDialog"));
    EXPECT_EQ(backgrounded(), 0);
}

TEST_F(BackKeyTest, PressesAFewTenthsApartQuitOnTheSecond) {
    Back();
    RunFor(0.28);
    Back();
    EXPECT_EQ(backgrounded(), 1);
}

TEST_F(BackKeyTest, BackClosesAnOpenDialogAndASecondPressAsksToQuit) {
    dialogs().ShowDialogDirect(Type::Settings);
    Back();
    EXPECT_FALSE(Visible("Dialogs/SettingsDialog"));
    EXPECT_FALSE(dialogs().isAnyDialogOpened);
    // Only 0.2 s pass, which is inside the quit window. The app still stays in front, so the press
    // that closed the dialog did not open a window, and the next one counts as a first press.
    RunFor(0.2);
    Back();
    EXPECT_EQ(backgrounded(), 0);
    EXPECT_TRUE(GateShown());
    EXPECT_TRUE(input().exitRequested());
}

TEST_F(BackKeyTest, QuitQuestionYesSendsToBackgroundAndStaysOpenCancelCloses) {
    Back();
    PassGate();
    auto* generic = dialogs().genericDialog();
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->head->text(), "Quit?");
    EXPECT_EQ(generic->content->text(), "Are you sure you want to quit?");
    EXPECT_FALSE(Visible("Dialogs/GenericDialog/Panel/Close"));
    Tap("Dialogs/GenericDialog/Panel/B1");  // Yes
    EXPECT_EQ(backgrounded(), 1);
    EXPECT_EQ(system.quitCount, 0);
    // Yes leaves the question up, so it is still there when the user returns to the app, and
    // Cancel is what removes it.
    EXPECT_TRUE(Visible("Dialogs/GenericDialog"));
    Tap("Dialogs/GenericDialog/Panel/B2");  // Cancel
    EXPECT_FALSE(Visible("Dialogs/GenericDialog"));
    EXPECT_EQ(backgrounded(), 1);
}

TEST_F(BackKeyTest, APressIsRelayedWithItsPositionUnlessTheBackKeyWentDown) {
    std::vector<engine::Vec3> presses;
    input().onMouseDown += [&](engine::Vec3 p) { presses.push_back(p); };
    world().input().TouchDown(0, {100, 600});
    RunFrames(1);
    world().input().TouchUp(0, {100, 600});
    RunFrames(1);
    ASSERT_EQ(presses.size(), 1u);
    // The touch's screen position arrives unchanged, with z set to 0.
    EXPECT_EQ(presses[0], (engine::Vec3{100, 600, 0}));

    world().input().KeyDown(engine::Key::Escape);
    world().input().TouchDown(1, {300, 600});
    // The key and a new touch go down in the same frame, and the key wins: the list keeps its
    // single entry from before.
    RunFrames(1);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(BackKeyTest, AnOpenFlagWithoutALastDialogMakesThePressDoNothing) {
    // The flag is set by hand, with no dialog ever shown. The press takes the closing branch,
    // finds nothing to close, and does not fall through to the quit question.
    dialogs().isAnyDialogOpened = true;
    Back();
    EXPECT_FALSE(GateShown());
    EXPECT_FALSE(input().exitRequested());
}

TEST_F(BackKeyTest, TheDisabledHandlerIgnoresTheKey) {
    input().SetEnabled(false);
    Back();
    EXPECT_FALSE(GateShown());
}

}  // namespace

namespace {

// Hands the back key over to another handler as the player screen does when it closes.
class HandOver : public engine::Component {
public:
    engine::Handle<MainSceneUserInput> next;

protected:
    void Update() override {
        // GetKeyDown is true only in the frame in which the key goes down, so the next handler is
        // switched on during that very frame, while the press can still be read.
        if (world().input().GetKeyDown(engine::Key::Escape))
            if (auto* handler = next.Get()) handler->SetEnabled(true);
    }
};

TEST_F(BackKeyTest, AHandlerEnabledByAPressDoesNotTakeThatPressToo) {
    input().SetEnabled(false);
    auto& handOver = world().CreateObject("HandOver").AddComponent<HandOver>();
    auto& late = world().CreateObject("LateHandler").AddComponent<MainSceneUserInput>();
    // A handler added by hand has no dialogs yet, and needs them to show the gate.
    late.dialogManager = engine::Handle<ui::dialogs::Dialogs>(dialogs());
    handOver.next = engine::Handle<MainSceneUserInput>(late);
    RunFrames(1);  // started, as a handler is before it is switched off
    late.SetEnabled(false);
    // This one press enables the late handler, which must leave it alone: the gate stays hidden
    // although the key still reads as down in this frame.
    Back();
    EXPECT_TRUE(late.enabled());
    EXPECT_FALSE(GateShown());
    RunFor(1);
    // The original handler is still disabled, so the gate that appears now comes from the late
    // one, which takes presses normally from the next one on.
    Back();
    EXPECT_TRUE(GateShown());
}

}  // namespace
