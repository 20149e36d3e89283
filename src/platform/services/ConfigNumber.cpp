/*
 * Both overloads read a value as a long long and hold it to the range; what fails goes through
 * Refuse, which logs the value and the range and hands back the fallback. A missing JSON member
 * takes the fallback without a log line.
 */
#include "platform/services/ConfigNumber.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/Log.h"

namespace services {

namespace {

long long Refuse(std::string_view source, std::string_view shown, NumberRange range, long long fallback) {
    Log::Error(std::string(source) + ": " + std::string(shown) + " is not a whole number from " +
               std::to_string(range.minimum) + " to " + std::to_string(range.maximum) + "; using " +
               std::to_string(fallback));
    return fallback;
}

}  // namespace

long long ConfigInteger(const nlohmann::json& object, std::string_view file, const char* key,
                        NumberRange range, long long fallback) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    const std::string source = std::string(file) + " \"" + key + "\"";
    // Tested first because nlohmann's is_number_integer is true for unsigned values as well:
    // 18446744073709551615 read as long long would become -1, which a range starting at -1 would
    // accept.
    if (it->is_number_unsigned()) {
        const auto value = it->get<unsigned long long>();
        if (value <= static_cast<unsigned long long>(range.maximum) &&
            static_cast<long long>(value) >= range.minimum)
            return static_cast<long long>(value);
    } else if (it->is_number_integer()) {
        const auto value = it->get<long long>();
        if (value >= range.minimum && value <= range.maximum) return value;
    }
    // A nested value is named by its type: writing it out would recurse once per level.
    const std::string shown = it->is_structured() ? std::string(it->type_name()) : it->dump().substr(0, 40);
    return Refuse(source, shown, range, fallback);
}

long long ConfigInteger(std::string_view text, std::string_view source, NumberRange range,
                        long long fallback) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12px" parses as 12 and is
    // refused by the end test. An empty text, or one with a leading plus sign or space, fails in
    // from_chars itself.
    if (error == std::errc() && end == text.data() + text.size() && value >= range.minimum &&
        value <= range.maximum)
        return value;
    return Refuse(source, "\"" + std::string(text.substr(0, 40)) + "\"", range, fallback);
}

}  // namespace services
