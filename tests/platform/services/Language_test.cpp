/*
 * Checks how a language code is chosen from environment variables or a stored code, and what a
 * Language then answers for texts, plurals, numbers and weekday names. The environment is passed
 * in as a lookup function, so the cases need not change the process's real variables. Tests that
 * need translations read the compiled catalogues under LOCALE, so these must be built first. Each
 * makes its own Language, switches it with Set and reads the result back, with a null second
 * argument where no locale database is needed.
 */
#include "platform/services/Language.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/backends/icu/IcuLocaleFormats.h"
#include "platform/services/Platform.h"
#include "platform/services/Tr.h"

namespace services {
namespace {

// The catalogues the build compiled from po/.
const std::filesystem::path LOCALE = std::filesystem::path(RHYMES_BINARY_DIR) / "locale";

// Runs FromEnvironment over a map. A name not in the map gives null, as getenv does for an unset
// variable, while a name mapped to an empty text gives a pointer to that text, so the cases can
// tell unset from empty.
std::string FromVariables(const std::map<std::string, std::string>& variables) {
    return Language::FromEnvironment([&](const char* name) -> const char* {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    });
}

TEST(LanguageTest, ComesFromTheFirstVariableThatNamesALanguageTheAppSpeaks) {
    // LANGUAGE is a colon-separated list tried in order: in sw:hi_IN:fr the first entry names no
    // language on offer, so hi_IN is taken and gives hi. When no entry fits, as in sw:xx, the
    // locale variables decide, LC_ALL before LC_MESSAGES before LANG.
    const struct {
        std::map<std::string, std::string> variables;
        const char* expected;
    } cases[] = {
        {{}, "en"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
        {{{"LANG", "de_DE.UTF-8@euro"}}, "de"},
        {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
        {{{"LANG", "zh"}}, "zh_CN"},
        {{{"LANG", "zh_TW.UTF-8"}}, "en"},  // traditional characters: not simplified ones
        {{{"LANG", "sw_KE.UTF-8"}}, "en"},
        {{{"LANG", "es_MX.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "ru"},
        {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, "ja"},
        // Only the first locale variable set counts: LC_ALL=C is English whatever LANG says.
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "it_IT.UTF-8"}}, "en"},
        {{{"LANGUAGE", "ar:fr"}, {"LC_ALL", "C.UTF-8"}}, "ar"},
        {{{"LANGUAGE", "sw:hi_IN:fr"}, {"LANG", "de_DE.UTF-8"}}, "hi"},
        {{{"LANGUAGE", "sw:xx"}, {"LANG", "pl_PL.UTF-8"}}, "pl"},
        {{{"LANGUAGE", ""}, {"LANG", "it_IT.UTF-8"}}, "it"},
        {{{"LANGUAGE", "en_XA"}}, "en_XA"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
        EXPECT_EQ(FromVariables(c.variables), c.expected) << shown;
    }
}

TEST(LanguageTest, AStoredChoiceOverridesTheEnvironmentUnlessItIsUnknown) {
    // Answers for LANG alone, so a result of fr shows that the stored code was passed over.
    auto french = [](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "fr_FR.UTF-8" : nullptr;
    };
    EXPECT_EQ(Language::Chosen("ja", french), "ja");
    EXPECT_EQ(Language::Chosen("", french), "fr");
    EXPECT_EQ(Language::Chosen("klingon", french), "fr");
    EXPECT_EQ(Language::Chosen("fr_FR.UTF-8", french), "fr");  // a locale name is not a stored code
}

TEST(LanguageTest, EveryChoiceLoadsItsCatalogueWithoutAnyLocaleGenerated) {
    // The process runs in the C locale throughout: nothing here calls setlocale.
    Language language(LOCALE, nullptr);
    for (const Language::Choice& choice : Language::Choices()) {
        language.Set(choice.code);
        EXPECT_EQ(language.code(), choice.code);
        EXPECT_EQ(language.IsRightToLeft(), std::string(choice.code) == "ar") << choice.code;
        // Text returns its argument when it finds no translation, so a different result shows that
        // the catalogue was really loaded. English is left out because there the text equals the
        // key.
        if (std::string(choice.code) != "en") {
            EXPECT_NE(language.Text("Try again"), "Try again") << choice.code;
        }
    }
    language.Set("fr");
    EXPECT_EQ(language.Text("Four"), "Quatre");
    EXPECT_EQ(language.Text("a text no catalogue has"), "a text no catalogue has");
}

TEST(LanguageTest, AMissingCatalogueOrUnknownCodeLeavesEnglish) {
    Language language(LOCALE / "nowhere", nullptr);
    // Read before Set, because the generation must change even when the catalogue cannot be loaded
    // and the code stays en.
    const unsigned before = language.generation();
    language.Set("fr");
    EXPECT_EQ(language.code(), "en");
    EXPECT_EQ(language.Text("Four"), "Four");
    EXPECT_NE(language.generation(), before);

    Language real(LOCALE, nullptr);
    real.Set("../fr");
    EXPECT_EQ(real.code(), "en");
}

TEST(LanguageTest, PluralsFollowEachCataloguesOwnRule) {
    // The numbers sit on the edges of the rules. In Polish 22 takes the form of 2, but 21 and 101
    // take the form of 5; in Russian 21 and 101 go with 1, and 111 goes with 5. In French 0 shares
    // the singular with 1, while in English it takes the plural.
    const std::map<std::string, std::map<unsigned long, std::string>> expected = {
        {"pl",
         {{0, "Jeszcze 0 minut"},
          {1, "Jeszcze 1 minuta"},
          {2, "Jeszcze 2 minuty"},
          {5, "Jeszcze 5 minut"},
          {11, "Jeszcze 11 minut"},
          {21, "Jeszcze 21 minut"},
          {22, "Jeszcze 22 minuty"},
          {101, "Jeszcze 101 minut"}}},
        {"ru",
         {{0, "Ещё 0 минут"},
          {1, "Ещё 1 минута"},
          {2, "Ещё 2 минуты"},
          {5, "Ещё 5 минут"},
          {11, "Ещё 11 минут"},
          {21, "Ещё 21 минута"},
          {101, "Ещё 101 минута"},
          {111, "Ещё 111 минут"}}},
        {"ar",
         {{0, "0 دقيقة إضافية"},
          {1, "1 دقيقة إضافية"},
          {2, "2 دقيقتان إضافيتان"},
          {5, "5 دقائق إضافية"},
          {11, "11 دقيقة إضافية"},
          {21, "21 دقيقة إضافية"},
          {101, "101 دقيقة إضافية"},
          {103, "103 دقائق إضافية"}}},
        {"en", {{0, "0 more minutes"}, {1, "1 more minute"}, {2, "2 more minutes"}}},
        {"fr", {{0, "0 minute de plus"}, {1, "1 minute de plus"}, {2, "2 minutes de plus"}}},
    };
    Language language(LOCALE, nullptr);
    for (const auto& [code, forms] : expected) {
        language.Set(code);
        for (const auto& [n, text] : forms)
            EXPECT_EQ(TrFill(language.Plural("%d more minute", "%d more minutes", n), {std::to_string(n)}),
                      text)
                << code << " " << n;
    }
}

TEST(LanguageTest, NumbersAndDayNamesComeFromTheLocaleDatabase) {
    // Declared before the Language that is given its address, so that it is destroyed after it.
    const backends::IcuLocaleFormats icu;
    Language language(LOCALE, &icu);
    const char* english[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    for (int day = 0; day < 7; ++day) EXPECT_EQ(language.ShortWeekday(day), english[day]);
    // The second argument is the number of decimals: 12.34 with 1 gives 12.3.
    EXPECT_EQ(language.Number(12.34, 1), "12.3");
    EXPECT_EQ(language.Number(12500, 0), "12,500");

    language.Set("de");
    EXPECT_EQ(language.ShortWeekday(1), "Mo.");
    EXPECT_EQ(language.Number(12.34, 1), "12,3");
    language.Set("fr");
    EXPECT_EQ(language.ShortWeekday(3), "me");
    EXPECT_EQ(language.Number(12.34, 1), "12,3");
    language.Set("ar");
    EXPECT_EQ(language.Number(15, 0), "١٥");
    language.Set("ja");
    EXPECT_EQ(language.ShortWeekday(0), "日");
    // The pseudo-language keeps English conventions.
    language.Set(Language::PSEUDO);
    EXPECT_EQ(language.Number(12.34, 1), "12.3");
}

TEST(LanguageTest, TheMarksLookUpTheInstalledLanguage) {
    // Tr and TrN take no Language and reach it through the installed Platform. That holds a
    // pointer to this object, so a later Set changes what they return without installing again.
    Language language(LOCALE, nullptr);
    Platform platform;
    platform.language = &language;
    auto installed = Platform::Install(platform);
    EXPECT_EQ(Tr("Try again"), "Try again");
    language.Set("es");
    EXPECT_EQ(Tr("Try again"), "Inténtalo de nuevo");
    EXPECT_EQ(TrFill(Tr("Loading %s%%"), {"40"}), "Cargando 40%");
    EXPECT_EQ(TrFill(TrN("%d more minute", "%d more minutes", 1), {"1"}), "1 minuto más");
}

}  // namespace
}  // namespace services
