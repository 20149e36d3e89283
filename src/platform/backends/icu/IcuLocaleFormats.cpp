/*
 * Formats numbers and looks up short weekday names through ICU, building the ICU objects on each
 * call and keeping no state. If ICU fails, Number falls back to plain printf digits and
 * ShortWeekday to an empty string.
 */
#include "platform/backends/icu/IcuLocaleFormats.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <cstdio>

namespace backends {

namespace {
// "pt_BR" is a POSIX name; ICU reads it the same way.
icu::Locale LocaleOf(const std::string& language) { return icu::Locale::createFromName(language.c_str()); }
}  // namespace

std::string IcuLocaleFormats::Number(const std::string& language, double value, int decimals) const {
    UErrorCode status = U_ZERO_ERROR;
    // The fraction is padded or rounded to exactly the given decimals, and grouping starts at two
    // digits before the separator: in English 1234 stays "1234" while 12345 becomes "12,345".
    const icu::UnicodeString formatted = icu::number::NumberFormatter::withLocale(LocaleOf(language))
                                             .precision(icu::number::Precision::fixedFraction(decimals))
                                             .grouping(UNUM_GROUPING_MIN2)
                                             .formatDouble(value, status)
                                             .toString(status);
    std::string out;
    if (U_FAILURE(status)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    return formatted.toUTF8String(out);
}

std::string IcuLocaleFormats::ShortWeekday(const std::string& language, int day) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(LocaleOf(language), status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::SHORT);
    std::string out;
    // ICU counts from 1, Sunday; entry 0 is empty.
    if (U_FAILURE(status) || !names || day + 1 >= count) return out;
    return names[day + 1].toUTF8String(out);
}

}  // namespace backends
