// The remote settings document, read from a file as the command line names one, and its
// typed lookups. A lookup gives the document's value when it has the lookup's type and
// fits it, and the default otherwise; the copy kept for the next start gives the same.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "platform/backends/remote/JsonRemoteSettings.h"

namespace {

constexpr int32_t INT_DEFAULT = -123456;
constexpr float FLOAT_DEFAULT = -0.5f;
const std::string STRING_DEFAULT =
    "\x01"
    "default";

// What a lookup of `value` must give, from the document as a plain JSON reader sees it.
void CheckLookups(services::IRemoteSettings& settings, const std::string& key, const nlohmann::json* value) {
    const int32_t i = settings.GetInt(key, INT_DEFAULT);
    if (value && value->is_number_integer() && !value->is_number_unsigned() &&
        value->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
        value->get<int64_t>() <= std::numeric_limits<int32_t>::max())
        FUZZ_CHECK(i == value->get<int64_t>(), "an int32 value is read as it is");
    else if (value && value->is_number_unsigned() && value->get<uint64_t>() <= INT32_MAX)
        FUZZ_CHECK(i == static_cast<int64_t>(value->get<uint64_t>()), "an int32 value is read as it is");
    else
        FUZZ_CHECK(i == INT_DEFAULT, "a value that is no int32 reads as the default");

    const float f = settings.GetFloat(key, FLOAT_DEFAULT);
    FUZZ_CHECK(std::isfinite(f), "a float lookup is a finite number");
    if (!value || !value->is_number())
        FUZZ_CHECK(f == FLOAT_DEFAULT, "a value that is no number reads as the default");

    const std::string s = settings.GetString(key, STRING_DEFAULT);
    FUZZ_CHECK(s == (value && value->is_string() ? value->get<std::string>() : STRING_DEFAULT),
               "a text lookup gives the text or the default");
    const bool b = settings.GetBool(key, true);
    FUZZ_CHECK(b == (value && value->is_boolean() ? value->get<bool>() : true),
               "a switch lookup gives the switch or the default");
}

void CheckDocument(services::IRemoteSettings& settings, const nlohmann::json& reference) {
    size_t checked = 0;
    if (reference.is_object()) {
        for (const auto& [key, value] : reference.items()) {
            if (++checked > 64) break;
            CheckLookups(settings, key, &value);
        }
    }
    CheckLookups(settings, "no such key \x7f", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::FreshFolder("remote");
    const std::filesystem::path document = folder / "settings.json";
    fuzz::WriteFile(document, data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json reference = nlohmann::json::parse(text, nullptr, false);
    if (!reference.is_object()) reference = nlohmann::json();

    backends::JsonRemoteSettings read(nullptr, document.string(), folder);
    CheckDocument(read, reference);
    backends::JsonRemoteSettings kept(nullptr, "", folder);
    CheckDocument(kept, reference);
    return 0;
}
