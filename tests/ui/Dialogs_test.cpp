/*
 * Drives the dialog manager through taps, key presses and direct calls, and checks which dialogs
 * show, in what order their sounds play, and what becomes of the overlay and the record of the
 * last dialog. A gated request first shows the parental gate and runs once the gate is passed; a
 * direct one skips the gate. Taking the effects also empties the record, so each comparison covers
 * just what happened since the one before. Dialogs are created on request, which is why a null
 * pointer can prove that a gate or dialog was never asked for.
 */
#include "ui/Dialogs.h"

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "support/DialogsFixture.h"
#include "support/LogCapture.h"
#include "ui/GenericDialog.h"
#include "ui/ParentalDialog.h"

namespace {

using ui::dialogs::Dialogs;
using Type = ui::dialogs::Dialogs::DialogType;
using Effects = std::vector<std::string>;

class DialogsTest : public support::DialogsTest {
protected:
    void SetUp() override { Start(); }
};

TEST_F(DialogsTest, GatedShowOpensTheGateThenTheDialogWithSoundsInOrder) {
    Tap("Canvas/MainInteractables/Settings");
    EXPECT_EQ(TakeEffects(), (Effects{"PLOP", "CALLGROWNUPS"}));
    EXPECT_TRUE(Visible("Dialogs/ParentalDialog"));
    // The requested dialog exists already, hidden, behind the gate.
    ASSERT_NE(dialogs().dialog(Type::Settings), nullptr);
    EXPECT_FALSE(Visible("Dialogs/SettingsDialog"));
    EXPECT_TRUE(dialogs().OverlayStatus());
    EXPECT_EQ(dialogs().lastDialogOpened.Get(), &gate());

    PassGate();
    // The last CLOSE and PLOP are the pair that a direct show gives when an earlier dialog is on
    // record; here that dialog is the gate, which has closed already.
    EXPECT_EQ(TakeEffects(), (Effects{"CLOSE", "PASSCORRECT", "CLOSE", "PLOP"}));
    EXPECT_FALSE(Visible("Dialogs/ParentalDialog"));
    EXPECT_TRUE(Visible("Dialogs/SettingsDialog"));
    EXPECT_EQ(dialogs().lastDialogOpened.Get(), dialogs().dialog(Type::Settings));
    EXPECT_TRUE(dialogs().OverlayStatus());
    EXPECT_TRUE(dialogs().isAnyDialogOpened);
}

TEST_F(DialogsTest, ShowingOverAnOpenDialogClosesItFirst) {
    // The capture must exist before the second show, since closing the feedback dialog is what
    // writes the line looked for below.
    support::LogCapture log;
    dialogs().ShowDialogDirect(Type::Feedback);
    // Drops the sounds of the first show, so that the next comparison sees those of the second
    // alone.
    TakeEffects();
    dialogs().ShowDialogDirect(Type::RateUs);
    EXPECT_EQ(TakeEffects(), (Effects{"CLOSE", "PLOP"}));
    EXPECT_FALSE(Visible("Dialogs/FeedbackDialog"));
    EXPECT_TRUE(Visible("Dialogs/RateUsDialog"));
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), "closedFeedbackDialog"), log.lines().end());

    // The open one again: closed (with its sound) and shown again.
    dialogs().ShowDialogDirect(Type::RateUs);
    EXPECT_EQ(TakeEffects(), (Effects{"CLOSE", "PLOP"}));
    EXPECT_TRUE(Visible("Dialogs/RateUsDialog"));
    EXPECT_TRUE(dialogs().OverlayStatus());
}

TEST_F(DialogsTest, ClosingSwitchesOverlayAndFlagOffButKeepsLastDialog) {
    dialogs().ShowDialogDirect(Type::RateUs);
    TakeEffects();
    Tap("Dialogs/RateUsDialog/Panel/Close");
    EXPECT_EQ(TakeEffects(), (Effects{"CLOSE"}));
    EXPECT_FALSE(Visible("Dialogs/RateUsDialog"));
    EXPECT_FALSE(dialogs().OverlayStatus());
    EXPECT_FALSE(dialogs().isAnyDialogOpened);
    // The closed dialog stays on record, and this is what makes the next show close it a second
    // time.
    EXPECT_EQ(dialogs().lastDialogOpened.Get(), dialogs().dialog(Type::RateUs));

    // The next show closes the closed dialog once more: its close sound plays again.
    dialogs().ShowDialogDirect(Type::Feedback);
    EXPECT_EQ(TakeEffects(), (Effects{"CLOSE", "PLOP"}));
}

TEST_F(DialogsTest, OverlayKeepsTapsOffTheMainScreen) {
    dialogs().ShowDialogDirect(Type::RateUs);
    Tap("Canvas/MainInteractables/Quit");  // lies outside the dialog's panel
    EXPECT_TRUE(Visible("Dialogs/RateUsDialog"));
    // Quit would have asked through the gate, so a gate that was never created shows that the tap
    // did not get through.
    EXPECT_EQ(dialogs().parentalDialog(), nullptr);
}

TEST_F(DialogsTest, ClosingTheGateDropsTheRequest) {
    dialogs().ShowDialog(Type::Settings);
    Tap("Dialogs/ParentalDialog/Panel/Close");
    EXPECT_FALSE(Visible("Dialogs/ParentalDialog"));
    EXPECT_FALSE(dialogs().OverlayStatus());
    // A second is well past the gate's 0.3 s check, so a request that was merely delayed would
    // show up by now.
    RunFor(1);
    EXPECT_FALSE(Visible("Dialogs/SettingsDialog"));

    // The next request carries its own action.
    dialogs().ShowDialog(Type::RateUs);
    PassGate();
    EXPECT_TRUE(Visible("Dialogs/RateUsDialog"));
    EXPECT_FALSE(Visible("Dialogs/SettingsDialog"));
}

// One button uses the middle place B0, two use B1 and B2, and the last argument decides whether
// the Close button shows. The same dialog object is laid out again by each call, so `generic`
// stays good throughout.
TEST_F(DialogsTest, GenericDialogLaysOutOneOrTwoButtons) {
    const std::string root = "Dialogs/GenericDialog/Panel/";
    dialogs().ShowGenericDialogDirect("Info", "One button", {misc::LabelledAction("OK", nullptr)}, true);
    auto* generic = dialogs().genericDialog();
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(Visible(root + "B0"));
    EXPECT_FALSE(Visible(root + "B1"));
    EXPECT_FALSE(Visible(root + "B2"));
    EXPECT_TRUE(Visible(root + "Close"));
    EXPECT_EQ(generic->bt0->text(), "OK");
    EXPECT_EQ(generic->head->text(), "Info");
    EXPECT_EQ(generic->content->text(), "One button");

    dialogs().ShowGenericDialogDirect(
        "Pick", "Two buttons",
        {misc::LabelledAction("Left", nullptr), misc::LabelledAction("Right", nullptr)}, false);
    EXPECT_FALSE(Visible(root + "B0"));
    EXPECT_TRUE(Visible(root + "B1"));
    EXPECT_TRUE(Visible(root + "B2"));
    EXPECT_FALSE(Visible(root + "Close"));
    EXPECT_EQ(generic->bt1->text(), "Left");
    EXPECT_EQ(generic->bt2->text(), "Right");

    // Any other count leaves the buttons as they were.
    dialogs().ShowGenericDialogDirect("None", "", {}, false);
    // An empty list must not blank the dialog: the two-button layout and its labels from the call
    // before are still there.
    EXPECT_TRUE(Visible(root + "B1"));
    EXPECT_EQ(generic->bt1->text(), "Left");
}

// A null action means "just close". A button with an action runs it and leaves the dialog open, so
// an action that should also close the dialog has to do so itself.
TEST_F(DialogsTest, ButtonWithoutActionClosesAndOneWithActionStaysOpen) {
    int ran = 0;
    dialogs().ShowGenericDialogDirect(
        "Q", "?", {misc::LabelledAction("Do", [&] { ++ran; }), misc::LabelledAction("No", nullptr)}, false);
    Tap("Dialogs/GenericDialog/Panel/B1");
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(Visible("Dialogs/GenericDialog"));
    EXPECT_TRUE(dialogs().isAnyDialogOpened);

    Tap("Dialogs/GenericDialog/Panel/B2");
    // Still 1: the second button closes the dialog without running the first one's action.
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(Visible("Dialogs/GenericDialog"));
    EXPECT_FALSE(dialogs().isAnyDialogOpened);
}

// Title, buttons and actions have to survive the time the gate is up: the dialog shown after it
// must carry the title given before it, and its button must run the captured action once.
TEST_F(DialogsTest, GatedGenericDialogKeepsItsRequest) {
    int ran = 0;
    dialogs().ShowGenericDialog("Quit?", "Sure?", {misc::LabelledAction("Yes", [&] { ++ran; })}, false);
    EXPECT_FALSE(Visible("Dialogs/GenericDialog"));
    PassGate();
    EXPECT_TRUE(Visible("Dialogs/GenericDialog"));
    EXPECT_EQ(dialogs().genericDialog()->head->text(), "Quit?");
    Tap("Dialogs/GenericDialog/Panel/B0");
    EXPECT_EQ(ran, 1);
}

TEST_F(DialogsTest, KeyboardShortcutsOpenTheirDialogsBehindTheGate) {
    const struct {
        char key;
        Type type;
    } cases[] = {{'s', Type::Settings}, {'f', Type::Feedback}, {'r', Type::RateUs}, {'o', Type::Promo}};
    // The rounds build on one another: the dialog opened in one round is still showing when the
    // next key is pressed, so a shortcut also has to work over an open dialog.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Press(engine::KeyFromChar(c.key));
        ASSERT_NE(dialogs().dialog(c.type), nullptr);
        EXPECT_TRUE(gate().gameObject().activeSelf());
        // As with the Settings button, the requested dialog is created at once but stays inactive
        // until the gate is passed.
        EXPECT_FALSE(dialogs().dialog(c.type)->gameObject().activeSelf());
        PassGate();
        EXPECT_TRUE(dialogs().dialog(c.type)->gameObject().activeSelf());
        EXPECT_EQ(dialogs().lastDialogOpened.Get(), dialogs().dialog(c.type));
    }
}

TEST_F(DialogsTest, LettersTypedIntoTheFeedbackAreNotShortcuts) {
    dialogs().ShowDialogDirect(Type::Feedback);
    Tap("Dialogs/FeedbackDialog/Panel/Message");
    // Sends both the text and the key press that typing a letter causes. The field must end up
    // with exactly one "s", from the text, and the press must not open the gate as the settings
    // shortcut would.
    world().input().TextInput("s");
    Press(engine::KeyFromChar('s'));
    EXPECT_TRUE(Visible("Dialogs/FeedbackDialog"));
    EXPECT_EQ(dialogs().parentalDialog(), nullptr);
    EXPECT_EQ(Object("Dialogs/FeedbackDialog/Panel/Message").GetComponent<gui::TextInput>()->text(), "s");
}

TEST_F(DialogsTest, ANewManagerReplacesTheOldOneInTheHub) {
    Dialogs* first = &dialogs();
    world().LoadScene("Rhyme");
    // One frame lets the new scene come up before the manager is looked up again. `first` is from
    // here on compared as an address and not followed.
    RunFrames(1);
    EXPECT_NE(&dialogs(), first);
    // The new manager starts without dialogs; they are created when first asked for.
    EXPECT_EQ(dialogs().dialog(Type::Settings), nullptr);
}

}  // namespace
