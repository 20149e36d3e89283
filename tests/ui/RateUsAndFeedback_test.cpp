/*
 * Follows the way from the RateUs dialog to the store page and to the Feedback dialog, and from a
 * written message to the mailto link. No browser or mail program is involved: the links land in
 * system.openedUrls, where the tests compare them. Some tests come in through the main screen and
 * the gate, others show a dialog directly to leave the gate out.
 */
#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "platform/engine/World.h"
#include "platform/ui/TextInput.h"
#include "support/DialogsFixture.h"
#include "ui/Dialogs.h"
#include "ui/ParentalDialog.h"

namespace {

using Type = ui::dialogs::Dialogs::DialogType;

class RateUsAndFeedbackTest : public support::DialogsTest {
protected:
    void SetUp() override { Start(); }

    // Puts the text straight into the field, without focus or key events; typing through the input
    // system has its own test below.
    void Write(const std::string& text) {
        Object("Dialogs/FeedbackDialog/Panel/Message").GetComponent<gui::TextInput>()->SetText(text);
    }
    const std::string STORE_URL = std::string("market://details?id=") + build_config::PACKAGE_ID;
};

TEST_F(RateUsAndFeedbackTest, RateOpensTheStorePageAndCloses) {
    Tap("Canvas/MainInteractables/RateUs");
    PassGate();
    ASSERT_TRUE(Visible("Dialogs/RateUsDialog"));
    Tap("Dialogs/RateUsDialog/Panel/Rate");
    // Comparing the whole list also fails if the page is opened twice.
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{STORE_URL});
    EXPECT_FALSE(Visible("Dialogs/RateUsDialog"));
    EXPECT_FALSE(dialogs().OverlayStatus());
}

TEST_F(RateUsAndFeedbackTest, FeedbackFromRateUsGoesThroughTheGate) {
    // Shown directly, so the gate seen below can only come from the Feedback button.
    dialogs().ShowDialogDirect(Type::RateUs);
    Tap("Dialogs/RateUsDialog/Panel/Feedback");
    EXPECT_FALSE(Visible("Dialogs/RateUsDialog"));
    EXPECT_TRUE(Visible("Dialogs/ParentalDialog"));
    EXPECT_FALSE(Visible("Dialogs/FeedbackDialog"));
    EXPECT_TRUE(dialogs().OverlayStatus());
    PassGate();
    EXPECT_TRUE(Visible("Dialogs/FeedbackDialog"));
}

TEST_F(RateUsAndFeedbackTest, SubmitOpensTheMailLinkThenCloses) {
    system.productName = "Demo App";
    system.version = "1.2";
    dialogs().ShowDialogDirect(Type::Feedback);
    // Holds characters that would break a mail link if left raw: '&' would start another field and
    // '#' a fragment. In the expected link the line break becomes %0D%0A, and the two UTF-8 bytes
    // of the accented letter become %C3%A9.
    Write("Love it & more?\n#1 caf\xC3\xA9");
    Tap("Dialogs/FeedbackDialog/Panel/Submit");
    ASSERT_EQ(system.openedUrls.size(), 1u);
    EXPECT_EQ(system.openedUrls[0], std::string("mailto:") + build_config::SUPPORT_EMAIL +
                                        "?subject=Demo%20App%20Ver%3A%201.2%20%28Google%29"
                                        "&body=Love%20it%20%26%20more%3F%0D%0A%231%20caf%C3%A9");
    EXPECT_FALSE(Visible("Dialogs/FeedbackDialog"));
}

TEST_F(RateUsAndFeedbackTest, AnEmptyMessageShowsAHintAndSendsNothing) {
    dialogs().ShowDialogDirect(Type::Feedback);
    // Discards the effects recorded while the dialog was shown, so that the check after Submit
    // sees just what Submit caused.
    TakeEffects();
    EXPECT_FALSE(Visible("Dialogs/FeedbackDialog/Panel/Hint"));
    Tap("Dialogs/FeedbackDialog/Panel/Submit");
    EXPECT_TRUE(system.openedUrls.empty());
    EXPECT_TRUE(Visible("Dialogs/FeedbackDialog"));
    EXPECT_TRUE(Visible("Dialogs/FeedbackDialog/Panel/Hint"));
    EXPECT_TRUE(TakeEffects().empty());
    // The next show starts without it.
    dialogs().dialog(Type::Feedback)->Close();
    dialogs().ShowDialogDirect(Type::Feedback);
    EXPECT_FALSE(Visible("Dialogs/FeedbackDialog/Panel/Hint"));
}

TEST_F(RateUsAndFeedbackTest, TypedLinesShowInTheBoxAndReachTheMailAsLineBreaks) {
    dialogs().ShowDialogDirect(Type::Feedback);
    Tap("Dialogs/FeedbackDialog/Panel/Message");
    auto type = [this](const char* text) {
        world().input().TextInput(text);
        RunFrames(1);
    };
    // Shift is held down around the Return press and let go before the frame runs.
    auto returnKey = [this](bool shift) {
        if (shift) world().input().KeyDown(engine::Key::LeftShift);
        Press(engine::Key::Return);
        if (shift) world().input().KeyUp(engine::Key::LeftShift);
        RunFrames(1);
    };
    type("Hi & bye");
    returnKey(true);  // Shift+Return
    type("two");
    returnKey(false);  // Return, with room for a third line
    type("three");
    auto& field = *Object("Dialogs/FeedbackDialog/Panel/Message").GetComponent<gui::TextInput>();
    EXPECT_EQ(field.text(), "Hi & bye\ntwo\nthree");
    // The text already has three lines, so a plain Return has no room for a fourth and drops the
    // focus without changing the text.
    returnKey(false);  // the box is full: Return ends the edit
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(field.text(), "Hi & bye\ntwo\nthree");
    returnKey(true);  // not editing: nothing
    EXPECT_EQ(field.text(), "Hi & bye\ntwo\nthree");

    Tap("Dialogs/FeedbackDialog/Panel/Submit");
    ASSERT_EQ(system.openedUrls.size(), 1u);
    // Searches for the body alone, since this test sets no product name or version for the
    // subject.
    EXPECT_NE(system.openedUrls[0].find("&body=Hi%20%26%20bye%0D%0Atwo%0D%0Athree"), std::string::npos)
        << system.openedUrls[0];
}

}  // namespace
