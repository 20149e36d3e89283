/*
 * Answers each text look-up from the installed platform's language, or in English when there is no
 * platform or it has no language. TrFill stands apart: it needs no language and only puts values
 * into a pattern.
 */
#include "platform/services/Tr.h"

#include "platform/services/Language.h"
#include "platform/services/Platform.h"

namespace {
// Texts read before any platform is installed are English.
const services::Language* InstalledLanguage() {
    const services::Platform* platform = services::Platform::Installed();
    return platform ? platform->language : nullptr;
}
}  // namespace

std::string Tr(std::string_view source) {
    const services::Language* language = InstalledLanguage();
    return language ? language->Text(source) : std::string(source);
}

std::string TrN(std::string_view singular, std::string_view plural, unsigned long n) {
    const services::Language* language = InstalledLanguage();
    if (language) return language->Plural(singular, plural, n);
    // Without a language only 1 is singular; 0 takes the plural.
    return std::string(n == 1 ? singular : plural);
}

std::string TrNumber(double value, int decimals) {
    const services::Language* language = InstalledLanguage();
    if (language) return language->Number(value, decimals);
    // Builds a Language for this one call, so the same code writes the number with or without a
    // platform.
    return services::Language(std::filesystem::path(), nullptr).Number(value, decimals);
}

std::string TrWeekday(int day) {
    const services::Language* language = InstalledLanguage();
    if (language) return language->ShortWeekday(day);
    return services::Language(std::filesystem::path(), nullptr).ShortWeekday(day);
}

std::string TrFill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char after = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A value is appended unscanned, so a "%s" inside it stays. Once the values run out, marks
        // are copied as they are: "%d of %d%%" with only "3" gives "3 of %d%".
        if (pattern[i] == '%' && (after == 's' || after == 'd') && next != values.end()) {
            out += *next++;
            ++i;
        } else if (pattern[i] == '%' && after == '%') {
            out += '%';
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
