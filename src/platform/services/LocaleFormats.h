// Numbers and day names as a language writes them, from a maintained locale database
// (a backend), never from the machine's generated locales. Main thread only.
#pragma once

#include <string>

namespace services {

class ILocaleFormats {
public:
    virtual ~ILocaleFormats() = default;
    // `value` with exactly `decimals` digits after the separator, in `language`'s digits
    // and separators ("en", "pt_BR", ...).
    virtual std::string Number(const std::string& language, double value, int decimals) const = 0;
    // The short stand-alone name of a weekday (0 is Sunday) that a column heading uses: "Su", "Lu".
    virtual std::string ShortWeekday(const std::string& language, int day) const = 0;
};

}  // namespace services
