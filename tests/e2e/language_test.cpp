// The app in each language on a machine with only C.UTF-8: the gate's words and its
// "Try again" in the language, passing and failing it as in English, and the Grown-ups
// tab's choice of language applied at once and kept.
#include "platform/services/Language.h"

#include <sstream>

#include "E2eTest.h"
#include "SceneQueries.h"

namespace e2e {
namespace {

// Entry i is the word for digit i + 1; there is none for zero. The English words double as the
// keys looked up in a catalogue.
const char* const DIGIT_WORDS[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
constexpr const char* GROWN_UPS_TAB = "Dialogs/SettingsDialog/Panel/GrownUpsPanel";

// The texts the build compiled for `code`, read as the app reads them.
services::Language Catalogue(const std::string& code) {
    services::Language language(fs::path(RHYMES_BINARY_DIR) / "locale", nullptr);
    language.Set(code);
    return language;
}

// Looks up each digit's word and joins them with single spaces: 472 gives the translations of
// "Four", "Seven" and "Two". All digits must be 1 to 9, since digit - '1' indexes the nine
// entries.
std::string WordsFor(const services::Language& language, int pin) {
    const std::string digits = std::to_string(pin);
    std::string words;
    for (char digit : digits) words += (words.empty() ? "" : " ") + language.Text(DIGIT_WORDS[digit - '1']);
    return words;
}

void TapAt(AppSession& app, const std::string& path) {
    ASSERT_TRUE(app.Send("tap " + path).value("ok", false)) << path;
}

// Unlike PassGate, this neither waits for the gate nor checks the outcome, so it serves for wrong
// digits as well as right ones.
void TapDigits(AppSession& app, int pin) {
    for (char digit : std::to_string(pin))
        ASSERT_NO_FATAL_FAILURE(TapAt(app, std::string(GATE) + "/Panel/Key" + digit));
}

// ChildEnvironment strips the inherited LANG, LANGUAGE and LC_* entries, so these two are the only
// such settings the app sees.
LaunchOptions InLanguage(const std::string& variable, const std::string& value) {
    LaunchOptions options;
    options.environment = {{variable, value}, {"LC_ALL", "C.UTF-8"}};
    return options;
}

// Each language code becomes a test of its own, with its own data folder.
class GateInEveryLanguage : public E2eTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GateInEveryLanguage, ShowsItsWordsFailsOnWrongDigitsAndPassesOnTheRightOnes) {
    const std::string code = GetParam();
    const services::Language language = Catalogue(code);
    // The expected texts come from this object, loaded in the test process. It must really be in
    // `code` before comparing the app with it means anything.
    ASSERT_EQ(language.code(), code) << "no catalogue was built for " << code;
    AppSession app(data(), InLanguage("LANGUAGE", code));
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    ASSERT_NO_FATAL_FAILURE(TapAt(app, "Canvas/MainInteractables/Settings"));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GATE); })) << "the parental gate did not show";

    Json gate = Fields(app, GATE, "ui::dialogs::ParentalDialog");
    const int pin = gate.value("verificationPin", 0);
    // 111 is the smallest number of three digits without a zero; a missing field reads as 0 and
    // stops the test here too.
    ASSERT_GE(pin, 111);
    EXPECT_EQ(gate.value("words", ""), WordsFor(language, pin));
    // If the digit words had been left untranslated, the app and the catalogue would agree on
    // English and the check above would pass.
    if (code != "en") {
        EXPECT_NE(gate.value("words", ""), WordsFor(Catalogue("en"), pin)) << "the words are English";
    }

    // Wrong digits: the words give way to "Try again" in the language, and the gate stays.
    const int wrong = pin == 999 ? 111 : pin + (pin % 10 == 9 ? -1 : 1);
    // The wrong number still has three digits from 1 to 9, so each has a key: 472 becomes 473, 479
    // becomes 478 rather than 480, and 999 becomes 111.
    ASSERT_NO_FATAL_FAILURE(TapDigits(app, wrong));
    EXPECT_TRUE(WaitUntil(app, 1, [&] {
        return Fields(app, GATE, "ui::dialogs::ParentalDialog").value("words", "") ==
               language.Text("Try again");
    })) << Fields(app, GATE, "ui::dialogs::ParentalDialog").dump();
    // Both conditions are needed: an empty text between the message and the next question must not
    // count as asking again.
    ASSERT_TRUE(WaitUntil(app, 3, [&] {
        const std::string words = Fields(app, GATE, "ui::dialogs::ParentalDialog").value("words", "");
        return !words.empty() && words != language.Text("Try again");
    })) << "the gate did not ask again";
    EXPECT_TRUE(IsActive(app, GATE));
    EXPECT_FALSE(IsActive(app, SETTINGS));

    // Read anew, because the pin from before the failure need not be the one asked for now. Words
    // and pin come from the same dump, so they belong together.
    gate = Fields(app, GATE, "ui::dialogs::ParentalDialog");
    EXPECT_EQ(gate.value("words", ""), WordsFor(language, gate.value("verificationPin", 0)));
    ASSERT_NO_FATAL_FAILURE(TapDigits(app, gate.value("verificationPin", 0)));
    EXPECT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, SETTINGS); }))
        << "the right digits did not pass";
    // The answer to quit is not checked; the exit status from Finish decides whether the app ended
    // properly.
    app.Send("quit");
    EXPECT_EQ(app.Finish(), 0);
}

// The generator turns each code into the test's name suffix. Names may hold only letters, digits
// and underscores, so "pt_BR" works where "pt-BR" would be refused.
INSTANTIATE_TEST_SUITE_P(Languages, GateInEveryLanguage,
                         ::testing::Values("en", "es", "fr", "de", "pt_BR", "it", "pl", "ru", "ar", "hi",
                                           "zh_CN", "ja"),
                         [](const auto& info) { return std::string(info.param); });

using LanguageChoiceTest = E2eTest;

// Two sessions run one after the other on the same data folder. The inner block ends the first
// before the second starts, so the only thing carried over is what was stored on disk.
TEST_F(LanguageChoiceTest, TheGrownUpsChoiceAppliesAtOnceAndOutlivesTheEnvironment) {
    {
        AppSession app(data(), InLanguage("LANGUAGE", "de"));
        ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
        ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
        ASSERT_NO_FATAL_FAILURE(TapAt(app, "Dialogs/SettingsDialog/Panel/GrownUpsTab"));
        // Starting from German taken from the environment makes the later change to French
        // visible.
        EXPECT_EQ(Fields(app, GROWN_UPS_TAB, "LanguageChooser").value("language", ""), "de");
        EXPECT_EQ(Fields(app, GROWN_UPS_TAB + std::string("/Scroll/Content/Language/Label"), "gui::Text")
                      .value("text", ""),
                  "Deutsch");

        ASSERT_NO_FATAL_FAILURE(TapAt(app, std::string(GROWN_UPS_TAB) + "/Scroll/Content/Language"));
        ASSERT_TRUE(
            WaitUntil(app, 1, [&] { return IsActive(app, std::string(GROWN_UPS_TAB) + "/LanguageList"); }));
        // The app is in German here, so this shows that the list gives a language in its own
        // words, which "Deutsch" alone could not prove.
        EXPECT_EQ(
            Fields(app, GROWN_UPS_TAB + std::string("/LanguageList/ru/Label"), "gui::Text").value("text", ""),
            "Русский");
        ASSERT_NO_FATAL_FAILURE(TapAt(app, std::string(GROWN_UPS_TAB) + "/LanguageList/fr"));
        // The choice has to reach the preferences and not just the screen, as the second session
        // depends on it.
        ASSERT_TRUE(app.Send("waitfor prefs language=fr 1").value("ok", false));

        // At once, on the same dialog: its fixed labels and the tab's own texts.
        EXPECT_TRUE(WaitUntil(app, 1, [&] {
            return Fields(app, "Dialogs/SettingsDialog/Panel/SettingsTab/Label", "gui::Text")
                       .value("text", "") == "Réglages";
        }));
        EXPECT_TRUE(IsActive(app, GROWN_UPS_TAB)) << "the tab was left";
        EXPECT_FALSE(IsActive(app, std::string(GROWN_UPS_TAB) + "/LanguageList"));
        EXPECT_EQ(Fields(app, GROWN_UPS_TAB + std::string("/Scroll/Content/LanguageLabel"), "gui::Text")
                      .value("text", ""),
                  "Langue");
        // This test downloads nothing into its new data folder, so the text for an empty cache is
        // the one to expect.
        EXPECT_EQ(
            Fields(app, GROWN_UPS_TAB + std::string("/Scroll/Content/CacheTotal"), "gui::Text").value("text", ""),
            "Aucune vidéo sur cet appareil");
        EXPECT_EQ(Fields(app, GROWN_UPS_TAB + std::string("/Scroll/Content/BarDay0"), "gui::Text")
                      .value("text", "")
                      .empty(),
                  false);
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0);
    }
    // The stored choice wins over the environment on the next start.
    AppSession app(data(), InLanguage("LANGUAGE", "de"));
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    ASSERT_NO_FATAL_FAILURE(TapAt(app, "Canvas/MainInteractables/Settings"));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GATE); }));
    const Json gate = Fields(app, GATE, "ui::dialogs::ParentalDialog");
    // The gate shows its words before any settings open, so they are enough to tell which language
    // the start picked.
    EXPECT_EQ(gate.value("words", ""), WordsFor(Catalogue("fr"), gate.value("verificationPin", 0)));
    app.Send("quit");
    EXPECT_EQ(app.Finish(), 0);
}

}  // namespace
}  // namespace e2e
