/*
 * Regroups a batch of JSON lines by install id and serializes it as one OTLP logs document.
 * OtlpLogsBody parses the lines and has LogRecord turn each object into a record, whose attributes
 * come from the small helpers above it; the records gather in one array per install until the
 * resources are built. Text and UnixNanos answer a missing or mistyped field with an empty text or
 * "0", so such a field does not cost the record. No state outlives a call.
 */
#include "platform/backends/analytics/OtlpLogs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>

namespace backends {

namespace {

using nlohmann::json;

// Our lines' "time" ("2024-05-01T09:30:00.125Z") as nanoseconds since 1970; "0" (unknown
// to OTLP) when it is not in that form.
std::string UnixNanos(const json& line) {
    const auto it = line.find("time");
    if (it == line.end() || !it->is_string()) return "0";
    std::tm utc{};
    int millis = 0;
    char zone = 0;
    // All eight conversions must succeed, the zone letter included: "2024-05-01T09:30:00Z" stops
    // at the missing milliseconds after six and gives "0".
    if (std::sscanf(it->get_ref<const std::string&>().c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &utc.tm_year,
                    &utc.tm_mon, &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &millis, &zone) != 8 ||
        zone != 'Z')
        return "0";
    // tm counts years from 1900 and months from zero, so 2024-05 becomes 124 and 4. timegm then
    // reads the fields as UTC, whatever the local time zone.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const long long seconds = timegm(&utc);
    if (seconds <= 0) return "0";
    // With 1714555800 seconds and 125 milliseconds the sum is 1714555800125; six zeros appended as
    // text make it nanoseconds.
    return std::to_string(seconds * 1000 + millis) + "000000";
}

json Attribute(const std::string& key, const std::string& value) {
    return {{"key", key}, {"value", {{"stringValue", value}}}};
}

// A value that reads as a number goes as one: a whole number as intValue (a decimal string,
// as OTLP JSON writes 64-bit integers), a decimal fraction as doubleValue; only when the
// number gives back the very same text, so that nothing is lost ("007" and "1.50" stay text).
json ValueAttribute(const std::string& key, const std::string& value) {
    const char* const begin = value.data();
    const char* const end = begin + value.size();
    long long whole = 0;
    // The whole text must be consumed, so "12a" fails here. "007" parses as 7 but is written back
    // as "7", so it falls through and ends as text.
    if (auto [at, error] = std::from_chars(begin, end, whole); error == std::errc() && at == end) {
        char back[24];
        if (std::string_view(back, std::to_chars(back, back + sizeof back, whole).ptr) == value)
            return {{"key", key}, {"value", {{"intValue", value}}}};
    }
    double fraction = 0;
    // "2.5" survives the round trip and becomes a double, while "1.50" comes back as "1.5" and
    // stays text. Requiring a point keeps a whole number too large for long long as text instead
    // of a double.
    if (auto [at, error] = std::from_chars(begin, end, fraction, std::chars_format::fixed);
        error == std::errc() && at == end && std::isfinite(fraction) &&
        value.find('.') != std::string::npos) {
        char back[64];
        if (std::string_view(
                back, std::to_chars(back, back + sizeof back, fraction, std::chars_format::fixed).ptr) ==
            value)
            return {{"key", key}, {"value", {{"doubleValue", fraction}}}};
    }
    return Attribute(key, value);
}

std::string Text(const json& line, const char* key) {
    const auto it = line.find(key);
    return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}

json LogRecord(const json& line) {
    const std::string name = Text(line, "name");
    json attributes =
        json::array({Attribute("event.name", name), Attribute("rhymes.kind", Text(line, "kind")),
                     Attribute("rhymes.event_id", Text(line, "id"))});
    if (line.value("kind", "") == "user_property") {
        attributes.push_back(ValueAttribute("rhymes.value", Text(line, "value")));
    } else {
        attributes.push_back(Attribute("rhymes.parameter_name", Text(line, "parameterName")));
        // An absent value stays absent rather than becoming an empty text.
        if (const auto it = line.find("parameterValue"); it != line.end() && it->is_string())
            attributes.push_back(ValueAttribute("rhymes.parameter_value", it->get<std::string>()));
    }
    const std::string time = UnixNanos(line);
    return {
        {"timeUnixNano", time},   {"observedTimeUnixNano", time},    {"severityNumber", 9},
        {"severityText", "INFO"}, {"body", {{"stringValue", name}}}, {"attributes", std::move(attributes)}};
}

}  // namespace

std::string OtlpLogsBody(const std::vector<std::string>& lines, const OtlpService& service) {
    std::map<std::string, json> recordsByInstall;
    // The map sorts by id, so this list keeps the order of first appearance: lines of installs b,
    // a, b give resource b with two records, then a with one.
    std::vector<std::string> installOrder;
    for (const std::string& text : lines) {
        const json line = json::parse(text, nullptr, false);
        // With exceptions switched off, a malformed line parses to a discarded value, which is not
        // an object either, so one bad line does not lose the batch.
        if (!line.is_object()) continue;
        const std::string install = Text(line, "installId");
        auto [it, added] = recordsByInstall.try_emplace(install, json::array());
        if (added) installOrder.push_back(install);
        it->second.push_back(LogRecord(line));
    }
    // Starts as an array, so a batch without any usable line gives an empty list rather than null.
    json resourceLogs = json::array();
    for (const std::string& install : installOrder) {
        json attributes = json::array({Attribute("service.name", service.name),
                                       Attribute("service.version", service.version),
                                       Attribute("app.installation.id", install)});
        resourceLogs.push_back({{"resource", {{"attributes", std::move(attributes)}}},
                                {"scopeLogs", json::array({{{"scope", {{"name", "rhymes.analytics"}}},
                                                            {"logRecords", recordsByInstall[install]}}})}});
    }
    // Without the replace handler, dump would throw on a service name or version that is not valid
    // UTF-8.
    return json{{"resourceLogs", std::move(resourceLogs)}}.dump(-1, ' ', false,
                                                                json::error_handler_t::replace);
}

}  // namespace backends
