/*
 * Drives the main screen's Settings, RateUs, MoreApps and Quit buttons and the window's close
 * request, and checks that the parental gate comes up before what they lead to. Taps and frames go
 * in through the fixture; results are read from dialog visibility, recorded analytics events, the
 * captured log and the counters of the fake system object. Quitting is observed as a rising
 * quitCount, so a test can go on after the app was told to end.
 */
#include "ui/MainInteractables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/ui/Text.h"
#include "support/DialogsFixture.h"
#include "support/LogCapture.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"
#include "ui/ParentalDialog.h"

namespace {

using Type = ui::dialogs::Dialogs::DialogType;
using Event = support::RecordingAnalytics::Event;

class MainInteractablesTest : public support::DialogsTest {
protected:
    void SetUp() override { Start(); }
};

TEST_F(MainInteractablesTest, SettingsIsLoggedWhenTheGateShowsEvenIfItIsNotPassed) {
    Tap("Canvas/MainInteractables/Settings");
    EXPECT_TRUE(Visible("Dialogs/ParentalDialog"));
    const auto events = analytics.events();
    // The comparison takes in all three fields, so an event of this name with other parameters
    // does not count. It is checked while the gate is still up, before anything could have been
    // passed.
    EXPECT_NE(std::find(events.begin(), events.end(), Event{"settings_clicked", "", ""}), events.end());
    Tap("Dialogs/ParentalDialog/Panel/Close");
    EXPECT_FALSE(Visible("Dialogs/SettingsDialog"));
}

TEST_F(MainInteractablesTest, RateUsAndMoreAppsGoThroughTheGate) {
    for (const auto& [button, dialog] :
         {std::pair{"RateUs", "Dialogs/RateUsDialog"}, std::pair{"MoreApps", "Dialogs/PromoDialog"}}) {
        SCOPED_TRACE(button);
        Tap(std::string("Canvas/MainInteractables/") + button);
        EXPECT_TRUE(Visible("Dialogs/ParentalDialog"));
        EXPECT_FALSE(Visible(dialog));
        PassGate();
        EXPECT_TRUE(Visible(dialog));
        EXPECT_FALSE(Visible("Dialogs/ParentalDialog"));
        // Without this the second round would tap MoreApps with the RateUs dialog still on screen.
        dialogs().lastDialogOpened->Close();
    }
}

TEST_F(MainInteractablesTest, QuitAsksBehindTheGateCancelKeepsRunningYesEndsTheApp) {
    Tap("Canvas/MainInteractables/Quit");
    EXPECT_FALSE(Visible("Dialogs/GenericDialog"));
    PassGate();
    auto* generic = dialogs().genericDialog();
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->head->text(), "Quit?");
    EXPECT_EQ(generic->bt1->text(), "Yes");
    EXPECT_EQ(generic->bt2->text(), "Cancel");
    Tap("Dialogs/GenericDialog/Panel/B2");
    EXPECT_FALSE(Visible("Dialogs/GenericDialog"));
    EXPECT_EQ(system.quitCount, 0);

    Tap("Canvas/MainInteractables/Quit");
    PassGate();
    Tap("Dialogs/GenericDialog/Panel/B1");
    EXPECT_EQ(system.quitCount, 1);
    EXPECT_EQ(system.moveToBackCount, 0);
    // Yes asks the system to quit and leaves the question up; the count is the sole effect seen
    // here.
    EXPECT_TRUE(Visible("Dialogs/GenericDialog"));
}

// The window manager's close asks as the Quit button does; more of them while the question
// is up (at the gate or as "Quit?") change nothing: no dialog is closed and shown again.
TEST_F(MainInteractablesTest, CloseRequestsAskOnceBehindTheGate) {
    support::LogCapture log;
    // A dialog closed and shown again within a frame looks unchanged to Visible(), so the number
    // of "closed" log lines is compared as well.
    const auto closes = [&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.starts_with("closed"); });
    };
    world().closeRequested.Invoke();
    RunFrames(1);
    EXPECT_TRUE(Visible("Dialogs/ParentalDialog"));
    EXPECT_FALSE(Visible("Dialogs/GenericDialog"));
    const auto atGate = closes();
    world().closeRequested.Invoke();
    RunFrames(1);
    EXPECT_TRUE(Visible("Dialogs/ParentalDialog"));
    EXPECT_EQ(closes(), atGate);

    PassGate();
    ASSERT_TRUE(Visible("Dialogs/GenericDialog"));
    EXPECT_EQ(dialogs().genericDialog()->head->text(), "Quit?");
    // A fresh baseline, because passing the gate may itself have logged a close.
    const auto asked = closes();
    world().closeRequested.Invoke();
    RunFrames(1);
    EXPECT_TRUE(Visible("Dialogs/GenericDialog"));
    EXPECT_FALSE(Visible("Dialogs/ParentalDialog"));
    EXPECT_EQ(closes(), asked);
    EXPECT_EQ(system.quitCount, 0);
    Tap("Dialogs/GenericDialog/Panel/B1");
    EXPECT_EQ(system.quitCount, 1);

    // Over another grown-up dialog, or after a scene reload, it asks anew, once.
    Tap("Dialogs/GenericDialog/Panel/B2");
    Tap("Canvas/MainInteractables/Settings");
    PassGate();
    ASSERT_TRUE(Visible("Dialogs/SettingsDialog"));
    world().closeRequested.Invoke();
    RunFrames(1);
    EXPECT_FALSE(Visible("Dialogs/SettingsDialog"));
    EXPECT_TRUE(Visible("Dialogs/ParentalDialog"));
    // The reload happens with the gate still up, so a leftover "already asking" state would
    // swallow the next request.
    world().LoadScene("Rhyme");
    RunFrames(1);
    world().closeRequested.Invoke();
    RunFrames(1);
    PassGate();
    Tap("Dialogs/GenericDialog/Panel/B1");
    // One request after the reload adds one quit, from 1 to 2; a handler left over from the old
    // scene must not add another.
    EXPECT_EQ(system.quitCount, 2);
}

TEST_F(MainInteractablesTest, AfterASceneReloadTheButtonsUseTheNewManager) {
    world().LoadScene("Rhyme");
    RunFrames(1);
    Tap("Canvas/MainInteractables/RateUs");
    EXPECT_TRUE(Visible("Dialogs/ParentalDialog"));
}

}  // namespace
