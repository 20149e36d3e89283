/*
 * Settles which language the app speaks and answers its requests for text, plurals, numbers and
 * weekday names. Chosen falls back to FromEnvironment, and both rely on Match to reduce a locale
 * name to a supported code. Set passes such a code to Load, which fills the catalogue that Text
 * and Plural consult. Without a catalogue, or without an entry in it, those two return the English
 * source they were given.
 */
#include "platform/services/Language.h"

#include <cstdio>

#include "platform/services/LocaleFormats.h"
#include "platform/services/Log.h"

namespace services {

namespace {
constexpr const char* CATALOGUE_FILE = "rhymes.mo";
// English short weekday names, used only when no locale database is installed.
constexpr const char* ENGLISH_WEEKDAYS[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
}  // namespace

const std::vector<Language::Choice>& Language::Choices() {
    static const std::vector<Choice> choices = {{"en", "English", false},
                                                {"es", "Español", false},
                                                {"fr", "Français", false},
                                                {"de", "Deutsch", false},
                                                {"pt_BR", "Português (Brasil)", false},
                                                {"it", "Italiano", false},
                                                {"pl", "Polski", false},
                                                {"ru", "Русский", false},
                                                {"ar", "العربية", true},
                                                {"hi", "हिन्दी", false},
                                                {"zh_CN", "简体中文", false},
                                                {"ja", "日本語", false}};
    return choices;
}

// Drops the encoding and modifier, then compares the language alone: "fr_CA.UTF-8@euro" becomes
// "fr_CA", splits into "fr" and "CA", and yields "fr". An empty name matches nothing.
std::optional<std::string> Language::Match(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty()) return std::nullopt;
    if (name == "C" || name == "POSIX") return std::string(ENGLISH);
    // This test comes before the split, which would reduce "en_XA" to plain "en".
    if (name == PSEUDO) return std::string(PSEUDO);
    const std::string_view language = name.substr(0, name.find('_'));
    const std::string_view region = name.size() > language.size() ? name.substr(language.size() + 1) : "";
    // Simplified characters are the Chinese of the mainland and Singapore; Taiwan and Hong
    // Kong read traditional ones, which the app does not have.
    if (language == "zh") {
        if (region.empty() || region == "CN" || region == "SG") return std::string("zh_CN");
        return std::nullopt;
    }
    // The loop below compares bare languages, so it can't find an entry whose code carries a
    // region; Portuguese of any region is therefore answered here.
    if (language == "pt") return std::string("pt_BR");
    for (const Choice& choice : Choices())
        if (language == choice.code) return std::string(choice.code);
    return std::nullopt;
}

// The names are views into the strings `variable` returns, which must stay valid until the last
// Match. With LANGUAGE "sv:fr", "sv" matches nothing and "fr" wins whatever LANG says.
std::string Language::FromEnvironment(const std::function<const char*(const char*)>& variable) {
    std::vector<std::string_view> names;
    const char* list = variable("LANGUAGE");
    std::string_view languages = list ? list : "";
    while (!languages.empty()) {
        const size_t colon = languages.find(':');
        names.push_back(languages.substr(0, colon));
        languages = colon == std::string_view::npos ? std::string_view() : languages.substr(colon + 1);
    }
    // Of the locale variables only the first one set counts, as for every program.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = variable(name);
        // An empty value counts as unset. An unsupported one still ends the search: with LC_ALL
        // "sv_SE", a LANG of "fr" is not read.
        if (value && *value) {
            names.push_back(value);
            break;
        }
    }
    for (std::string_view name : names)
        if (auto code = Match(name)) return *code;
    return ENGLISH;
}

std::string Language::Chosen(const std::string& stored,
                             const std::function<const char*(const char*)>& variable) {
    const auto match = Match(stored);
    // Only an exact code counts as a choice. A stored "pt" matches "pt_BR" but differs from it, so
    // the environment decides.
    if (match && *match == stored) return stored;
    return FromEnvironment(variable);
}

Language::Language(std::filesystem::path localeFolder, const ILocaleFormats* formats)
    : _folder(std::move(localeFolder)), _formats(formats) {}

void Language::Set(const std::string& code) {
    // The state goes back to English before Load runs, so each early return there leaves a
    // consistent language. The generation moves on even when loading fails, since the texts may
    // have changed anyway.
    ++_generation;
    _catalogue.reset();
    _code = ENGLISH;
    Load(code);
}

void Language::Load(const std::string& code) {
    if (code == ENGLISH) return;
    const auto match = Match(code);
    // The code becomes a folder name below, so it must be exactly one that Match returns; "fr_CA"
    // is refused here.
    if (!match || *match != code) {
        Log::Error("Language " + code + " is not one the app speaks; English instead");
        return;
    }
    auto read = MessageCatalogue::FromFile(_folder / code / "LC_MESSAGES" / CATALOGUE_FILE);
    if (!read) {
        Log::Error("No texts for language " + code + " (" + read.error().message + "); English instead");
        return;
    }
    // The code changes only once its catalogue is in place, so a failed load can't pair a foreign
    // code with English texts.
    _catalogue = std::move(*read);
    _code = code;
}

bool Language::IsRightToLeft() const {
    for (const Choice& choice : Choices())
        if (_code == choice.code) return choice.rightToLeft;
    return false;
}

std::string Language::Text(std::string_view source) const {
    const std::string* found = _catalogue ? _catalogue->Find(source) : nullptr;
    return found ? *found : std::string(source);
}

std::string Language::Plural(std::string_view singular, std::string_view plural, unsigned long n) const {
    const std::string* found = _catalogue ? _catalogue->FindPlural(singular, n) : nullptr;
    if (found) return *found;
    return std::string(n == 1 ? singular : plural);
}

std::string Language::Number(double value, int decimals) const {
    // The pseudo-language writes numbers as English does.
    const std::string& code = _code == PSEUDO ? std::string(ENGLISH) : _code;
    if (_formats) return _formats->Number(code, value, decimals);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Language::ShortWeekday(int day) const {
    // Brings any day into 0 to 6, negative ones too: -1 leaves remainder -1, becomes 6 and means
    // Saturday.
    day = ((day % 7) + 7) % 7;
    const std::string& code = _code == PSEUDO ? std::string(ENGLISH) : _code;
    return _formats ? _formats->ShortWeekday(code, day) : ENGLISH_WEEKDAYS[day];
}

}  // namespace services
