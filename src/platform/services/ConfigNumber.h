// Numbers read from the configuration files in the data folder. Such a file is edited by
// hand and may come from anywhere, so every number is held to the range its use can bear:
// a value out of range, or of another type, is replaced by the default, with a log line.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace services {

struct NumberRange {
    long long minimum;
    long long maximum;
};

// The integer member `key` of `object` (a JSON object), or `fallback` when it is missing,
// not an integer, or outside `range`; the last two are logged with `file` and `key`.
long long ConfigInteger(const nlohmann::json& object, std::string_view file, const char* key,
                        NumberRange range, long long fallback);

// The same for a decimal text (an environment variable): `fallback` unless the whole text
// is an integer within `range`.
long long ConfigInteger(std::string_view text, std::string_view source, NumberRange range,
                        long long fallback);

}  // namespace services
