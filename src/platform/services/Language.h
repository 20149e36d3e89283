// The language the app speaks: its code, its direction and its message catalogue. The
// app makes one from the environment and the stored choice and installs it in the
// platform (Platform::language); everything that shows text asks it, and a change
// applies at once: generation() moves on, and texts set by their source re-translate.
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/MessageCatalogue.h"

namespace services {

class ILocaleFormats;

class Language {
public:
    struct Choice {
        const char* code;     // the catalogue's name: "fr", "pt_BR"
        const char* ownName;  // the language's name for itself: "Français"
        bool rightToLeft;
    };
    // The languages a grown-up can choose, English first.
    static const std::vector<Choice>& Choices();
    // The stored preference that overrides the environment; absent or empty follows it.
    static constexpr const char* PREFERENCE_KEY = "language";
    static constexpr const char* ENGLISH = "en";
    // Every text much longer and accented, for checking that screens fit; never listed.
    static constexpr const char* PSEUDO = "en_XA";

    // The supported code a locale name ("fr_CA.UTF-8@euro", "pt_BR", "zh") stands for.
    static std::optional<std::string> Match(std::string_view localeName);
    // The first supported language that LANGUAGE (a list), LC_ALL, LC_MESSAGES or LANG
    // names, in that order; English when none does. "C" and "POSIX" are English.
    static std::string FromEnvironment(const std::function<const char*(const char*)>& variable);
    // The stored choice when it names a language the app speaks, else the environment's.
    static std::string Chosen(const std::string& stored,
                              const std::function<const char*(const char*)>& variable);

    // `localeFolder` holds LANG/LC_MESSAGES/rhymes.mo; `formats` may be null (plain digits).
    Language(std::filesystem::path localeFolder, const ILocaleFormats* formats);

    // Loads the catalogue of `code`; an unknown code, or a catalogue that cannot be read,
    // leaves English (with a log line). English itself needs no catalogue.
    void Set(const std::string& code);

    const std::string& code() const { return _code; }
    bool IsRightToLeft() const;
    // Moves on with every Set, so a cached translation knows it is stale.
    unsigned generation() const { return _generation; }

    std::string Text(std::string_view source) const;
    // The form of the pair for `n`, by the catalogue's rule; its "%d" is left to the caller.
    std::string Plural(std::string_view singular, std::string_view plural, unsigned long n) const;
    std::string Number(double value, int decimals) const;
    std::string ShortWeekday(int day) const;

private:
    void Load(const std::string& code);

    std::filesystem::path _folder;
    const ILocaleFormats* _formats;
    std::string _code = ENGLISH;
    std::optional<MessageCatalogue> _catalogue;
    unsigned _generation = 0;
};

}  // namespace services
