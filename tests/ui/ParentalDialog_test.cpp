/*
 * Tests the parental gate, which shows three digits as words and lets the waiting request through
 * once they are tapped in that order. The third key is judged at once by colour and animation, the
 * result takes effect 0.3 s later, and input stays off meanwhile. A wrong try shows "Try again"
 * for a while and then draws new digits. A replaced random source fixes the draws, so it has to be
 * set before the gate is opened or reset.
 */
#include "ui/ParentalDialog.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/DialogsFixture.h"
#include "ui/Dialogs.h"

namespace {

using ui::dialogs::ParentalDialog;
using Type = ui::dialogs::Dialogs::DialogType;
using Effects = std::vector<std::string>;

class ParentalDialogTest : public support::DialogsTest {
protected:
    void SetUp() override { Start(); }

    // Opens the gate in front of the rate-us dialog, the draws giving 2, 5, 8.
    ParentalDialog& OpenGate() {
        dialogs().ShowDialog(Type::RateUs);
        TakeEffects();
        return gate();
    }
    // Digits run from 1 to 9 and the keys from index 0, so digit 5 is keys[4].
    bool KeyActive(int digit) { return gate().keys[digit - 1]->color == gate().k_active_color; }
    bool AllKeysDefault() {
        for (auto& key : gate().keys)
            if (!(key->color == gate().k_default_color)) return false;
        return true;
    }
    bool RateUsShown() { return Visible("Dialogs/RateUsDialog"); }
};

TEST_F(ParentalDialogTest, ShowsThreeDigitsAsWordsOverANineKeyPad) {
    ParentalDialog& g = OpenGate();
    EXPECT_EQ(g.p_text->text(), "Two Five Eight");
    // The pin holds the digits in the order shown: 2 * 100 + 5 * 10 + 8.
    EXPECT_EQ(g.verificationPin, 258);
    ASSERT_EQ(g.keys.size(), 9u);
    EXPECT_TRUE(AllKeysDefault());
}

TEST_F(ParentalDialogTest, TheShownDigitsInOrderPassTheGate) {
    ParentalDialog& g = OpenGate();
    Enter({2, 5});
    EXPECT_TRUE(KeyActive(2) && KeyActive(5));
    Enter({8});
    // Checked at once: the keys turn the colour of "right".
    for (int digit : {2, 5, 8}) EXPECT_EQ(g.keys[digit - 1]->color, g.k_right_color) << digit;
    EXPECT_FALSE(KeyActive(1));
    EXPECT_FALSE(g.inputEnabled());
    RunFrames(1);
    EXPECT_EQ(g.p_anim->GetCurrentClipName(), "Correct");
    EXPECT_FALSE(RateUsShown());  // the check waits 0.3 s

    // Passing is split in two: colours and clip change with the last key, while closing the gate
    // and showing the requested dialog wait for this time to run out.
    RunFor(0.3);
    EXPECT_FALSE(g.gameObject().activeSelf());
    EXPECT_TRUE(RateUsShown());
    EXPECT_EQ(TakeEffects(), (Effects{"CLOSE", "PASSCORRECT", "CLOSE", "PLOP"}));
}

TEST_F(ParentalDialogTest, WrongEntriesFailAndDrawNewDigits) {
    const std::vector<std::vector<int>> wrong = {
        {8, 5, 2},  // the right digits in another order
        {2, 2, 5},  // a key tapped twice
        {2, 5, 7},
    };
    for (const auto& entry : wrong) {
        SCOPED_TRACE(entry[0] * 100 + entry[1] * 10 + entry[2]);
        // Three numbers are used per draw: 2, 5, 8 make the pin when the gate opens, and 3, 1, 4
        // make the one shown after the wrong try.
        random = support::FixedRandom({2, 5, 8, 3, 1, 4});
        // The round before ended with the rate-us dialog showing; opening the gate closes it, so
        // the later check that it is hidden has a meaning in each round.
        ParentalDialog& g = OpenGate();
        Enter(entry);
        RunFrames(1);
        EXPECT_EQ(g.p_anim->GetCurrentClipName(), "Incorrect");
        // The tapped keys turn red and "Try again" comes before the new words.
        for (int digit : entry) EXPECT_EQ(g.keys[digit - 1]->color, g.k_wrong_color) << digit;
        EXPECT_EQ(g.p_text->text(), ParentalDialog::TRY_AGAIN);
        // Taken while "Try again" shows, so this is the colour of that text, to be compared once
        // the new digits are up.
        const engine::Color words = g.p_text->color;
        RunFor(0.3);
        EXPECT_EQ(TakeEffects(), (Effects{"PASSINCORRECT"}));
        EXPECT_EQ(g.p_text->text(), ParentalDialog::TRY_AGAIN);
        // The sound has played, but the keypad stays off until the new digits are shown; otherwise
        // taps would count towards a pin nobody can see.
        EXPECT_FALSE(g.inputEnabled());
        RunFor(ParentalDialog::TRY_AGAIN_SECONDS);
        EXPECT_TRUE(g.gameObject().activeSelf());
        EXPECT_FALSE(RateUsShown());
        EXPECT_EQ(g.p_text->text(), "Three One Four");
        EXPECT_NE(g.p_text->color, words);  // back to the words' own colour
        EXPECT_TRUE(AllKeysDefault());
        EXPECT_TRUE(g.inputEnabled());
        EXPECT_TRUE(g.enteredKeys.empty());

        // A new try with the new digits passes.
        Enter({3, 1, 4});
        // A little more than the 0.3 s of the check, so that the frame that opens the dialog has
        // run.
        RunFor(0.35);
        EXPECT_TRUE(RateUsShown());
    }
}

// The number row and the keypad both count, and a press lights the matching key as a tap does. The
// 0 has no key on the pad and must not use up one of the three places.
TEST_F(ParentalDialogTest, KeyboardDigitsWorkAsTapsOnTheKeypad) {
    ParentalDialog& g = OpenGate();
    for (engine::Key key : {engine::KeyFromChar('2'), engine::KeypadKey(5), engine::KeyFromChar('0')}) {
        world().input().KeyDown(key);
        RunFrames(1);
        world().input().KeyUp(key);
        RunFrames(1);
    }
    EXPECT_EQ(g.enteredKeys, (std::vector<int>{2, 5}));  // no key for 0
    EXPECT_TRUE(KeyActive(2) && KeyActive(5));
    // The press alone completes the entry; the key need not be released.
    world().input().KeyDown(engine::KeypadKey(8));
    RunFrames(1);
    RunFor(0.35);
    EXPECT_TRUE(RateUsShown());
}

// A fourth tap comes after the entry is complete but before the result takes effect. It must
// neither be added nor light a key, and the right entry must still pass.
TEST_F(ParentalDialogTest, TapsDuringTheCheckAreIgnored) {
    ParentalDialog& g = OpenGate();
    Enter({2, 5, 8});
    Enter({1});
    EXPECT_EQ(g.enteredKeys, (std::vector<int>{2, 5, 8}));
    EXPECT_FALSE(KeyActive(1));
    RunFor(0.35);
    EXPECT_TRUE(RateUsShown());
}

// Closing the gate within the 0.3 s must cancel the pending result, or the dialog would open, with
// its sounds, after the user had turned away.
TEST_F(ParentalDialogTest, HidingTheGateStopsTheCheck) {
    ParentalDialog& g = OpenGate();
    Enter({2, 5, 8});
    g.Close();
    TakeEffects();
    RunFor(1);
    EXPECT_FALSE(RateUsShown());
    EXPECT_TRUE(TakeEffects().empty());

    // The next show starts a fresh try.
    random = support::FixedRandom({7, 1, 9});
    OpenGate();
    // `g` is the same gate object shown again, so this checks that the cancelled try left no
    // disabled input behind.
    EXPECT_TRUE(g.inputEnabled());
    EXPECT_EQ(g.p_text->text(), "Seven One Nine");
}

// Repeated draws are shifted, not drawn again, so three numbers are enough for a pin. For 9, 9, 9
// the second digit goes two up, past 9 to 2, and the third one up to 1, giving 921. For 3, 2, 2
// the third would become 3, which is taken by the first, so it becomes 4.
TEST_F(ParentalDialogTest, EqualDrawsAreMovedUpwardInAFixedOrder) {
    const struct {
        int a, b, c;
        int pin;
    } cases[] = {
        {5, 5, 5, 576},                  // b two above a, c one above a
        {9, 9, 9, 921},                  // counting up from 9 wraps to 1
        {8, 8, 8, 819}, {3, 7, 3, 374},  // c equal to a: one above a
        {3, 7, 7, 378},                  // c equal to b: one above b
        {3, 2, 2, 324},                  // one above b is a: one above a instead
        {1, 9, 9, 192}, {2, 5, 8, 258},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin);
        random = support::FixedRandom({c.a, c.b, c.c});
        OpenGate();
        EXPECT_EQ(gate().verificationPin, c.pin);
        // Splits the pin back into digits: 576 gives 5, 7 and 6.
        EXPECT_EQ(gate().p_text->text(), ParentalDialog::GetWord(c.pin / 100) + " " +
                                             ParentalDialog::GetWord(c.pin / 10 % 10) + " " +
                                             ParentalDialog::GetWord(c.pin % 10));
    }
}

// Runs through the 729 possible draws. A pin must have three different digits from 1 to 9, and
// there are 9 * 8 * 7 = 504 such pins, so reaching that count means none is left out.
TEST_F(ParentalDialogTest, EveryDrawGivesDifferentDigitsAndEveryTripleCanOccur) {
    OpenGate();
    std::set<int> pins;
    for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= 9; ++b)
            for (int c = 1; c <= 9; ++c) {
                random = support::FixedRandom({a, b, c});
                gate().Reset();
                const int pin = gate().verificationPin;
                const int x = pin / 100, y = pin / 10 % 10, z = pin % 10;
                ASSERT_TRUE(x >= 1 && y >= 1 && z >= 1 && x != y && y != z && x != z)
                    << a << b << c << " -> " << pin;
                pins.insert(pin);
            }
    EXPECT_EQ(pins.size(), 9u * 8u * 7u);
}

// Numbers next to the range, 0 and 10, and a negative one give an empty word.
TEST(ParentalDialogWords, DigitsOneToNineHaveWordsAndNothingElseDoes) {
    EXPECT_EQ(ParentalDialog::GetWord(1), "One");
    EXPECT_EQ(ParentalDialog::GetWord(9), "Nine");
    EXPECT_EQ(ParentalDialog::GetWord(0), "");
    EXPECT_EQ(ParentalDialog::GetWord(10), "");
    EXPECT_EQ(ParentalDialog::GetWord(-3), "");
}

}  // namespace
