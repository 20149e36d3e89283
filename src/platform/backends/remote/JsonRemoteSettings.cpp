/*
 * Brings JSON text from a kept copy, a local file or an HTTP response into one object that the
 * typed lookups read. The constructor loads the kept copy, then either lets a local file override
 * it or starts a request whose answer Poll() collects later. All text passes through Parse, so
 * only a JSON object reaches _values or Keep. A failed source is logged and leaves the earlier
 * values standing. After the constructor _values no longer changes, so a key gives the same answer
 * for the whole run.
 */
#include "platform/backends/remote/JsonRemoteSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/FolderBelow.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

namespace {

bool HasScheme(const std::string& source) { return source.find("://") != std::string::npos; }

bool IsFetchable(const std::string& url) {
    std::string lower = url.substr(0, 8);
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("file://");
}

// Copying or writing out a parsed document recurses once per level, so whatever lies
// deeper than a flat settings object could ever need is dropped while parsing.
constexpr int MAX_NESTING = 32;

// The whole file, or nothing when it is missing, unreadable or too large to be a document.
std::optional<std::string> ReadSmallFile(const fs::path& path) {
    std::error_code error;
    auto size = fs::file_size(path, error);
    // The size is checked before opening, so an oversized file is never pulled into memory. A file
    // of exactly the limit still passes.
    if (error || size > JsonRemoteSettings::MAX_DOCUMENT_BYTES) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

JsonRemoteSettings::JsonRemoteSettings(services::IHttpClient* http, const std::string& source,
                                       const fs::path& cacheFolder)
    : _cacheFolder(cacheFolder), _cacheFile(cacheFolder / CACHE_FILE_NAME), _url(source) {
    AtomicFileWriter::RemoveStrayTemporariesOf(_cacheFolder, _cacheFile);
    // The result has two layers: a failed read is logged, while a successful read that found
    // nothing passes silently and leaves _values an empty object.
    const auto cached = services::FolderBelow::ReadFile(_cacheFolder, _cacheFile, MAX_DOCUMENT_BYTES);
    if (!cached) {
        services::Log::Error("remote settings: " + cached.error().message);
    } else if (*cached) {
        if (auto document = Parse(**cached); document.is_object())
            _values = std::move(document);
        else
            services::Log::Error("remote settings: the kept copy " + _cacheFile.string() + " is malformed");
    }
    if (source.empty()) return;

    if (!HasScheme(source)) {
        auto text = ReadSmallFile(source);
        // An unread file becomes a discarded value, so one is_object() test covers both failures;
        // `text` then tells them apart in the log line.
        auto document = text ? Parse(*text) : nlohmann::json(nlohmann::json::value_t::discarded);
        if (document.is_object()) {
            // Copied rather than moved, because Keep still has to write the document out.
            _values = document;
            Keep(document);
        } else {
            services::Log::Error("remote settings: " + source + (text ? " is malformed" : " cannot be read"));
        }
        return;
    }
    // A null client matters only here: an empty source or a plain path has already returned.
    if (!IsFetchable(source) || !http) {
        services::Log::Error("remote settings: cannot fetch " + source);
        return;
    }
    _request = http->Get(source, services::HttpRequestOptions{.maxBodyBytes = MAX_DOCUMENT_BYTES});
}

JsonRemoteSettings::~JsonRemoteSettings() {
    // The request is held by a shared pointer, so letting go of it need not end the transfer; an
    // unfinished one is aborted explicitly.
    if (_request && !_request->IsDone()) _request->Abort();
}

void JsonRemoteSettings::Poll() {
    if (!_request || !_request->IsDone()) return;
    // Taking the request out of the member first makes IsFetching() false on every path below and
    // ensures that an answer is handled once, even if it is an error.
    auto request = std::move(_request);
    _request.reset();
    if (request->IsNetworkError() || request->IsHttpError()) {
        services::Log::Error("remote settings: fetching " + _url + " failed: " + request->Error());
        return;
    }
    auto document = Parse(request->Text());
    if (!document.is_object()) {
        services::Log::Error("remote settings: " + _url + " is not a JSON object");
        return;
    }
    Keep(document);
    services::Log::Info("remote settings: fetched " + _url + "; it applies from the next start");
}

nlohmann::json JsonRemoteSettings::Parse(const std::string& text) {
    if (text.size() > MAX_DOCUMENT_BYTES) return nlohmann::json(nlohmann::json::value_t::discarded);
    // The parser itself keeps its levels on the heap; a container it is told to drop is
    // never built, nor is anything inside it.
    const auto shallow = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The outermost container is reported at depth 0, so depths 0 to 31 pass, which makes 32
        // levels. One that opens at depth 32 is dropped while its shallower siblings stay.
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        return !opens || depth < MAX_NESTING;
    };
    auto document = nlohmann::json::parse(text, shallow, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error already gives a discarded value. A valid array or bare
    // number at the top is turned into the same, so callers need a single test.
    if (!document.is_object()) return nlohmann::json(nlohmann::json::value_t::discarded);
    return document;
}

void JsonRemoteSettings::Keep(const nlohmann::json& document) {
    // Writes the parsed object rather than the received text, so containers dropped for their
    // depth are absent from the kept copy too.
    if (const auto written = AtomicFileWriter::Write(_cacheFolder, _cacheFile, document.dump()); !written)
        services::Log::Error("remote settings: " + written.error().message);
}

const nlohmann::json* JsonRemoteSettings::Find(const std::string& key) const {
    auto it = _values.find(key);
    // The pointer refers into _values and holds only while that object is unchanged.
    return it == _values.end() ? nullptr : &*it;
}

std::string JsonRemoteSettings::GetString(const std::string& key, const std::string& defaultValue) {
    const auto* value = Find(key);
    return value && value->is_string() ? value->get<std::string>() : defaultValue;
}

bool JsonRemoteSettings::GetBool(const std::string& key, bool defaultValue) {
    const auto* value = Find(key);
    return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

int32_t JsonRemoteSettings::GetInt(const std::string& key, int32_t defaultValue) {
    const auto* value = Find(key);
    if (!value) return defaultValue;
    // Must come before the signed test, which is also true for unsigned values. The parser stores
    // 5 as unsigned and -5 as signed. Read as int64_t, 18446744073709551615 would turn into -1 and
    // pass the range check; here it exceeds 2147483647 and yields the default.
    if (value->is_number_unsigned()) {
        auto n = value->get<uint64_t>();
        return n <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(n)
                                                                               : defaultValue;
    }
    if (value->is_number_integer()) {
        auto n = value->get<int64_t>();
        return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()
                   ? static_cast<int32_t>(n)
                   : defaultValue;
    }
    // Reached by strings, booleans and also by floating-point numbers: 3.0 is not accepted as 3.
    return defaultValue;
}

float JsonRemoteSettings::GetFloat(const std::string& key, float defaultValue) {
    const auto* value = Find(key);
    // Integers count as numbers here, so a document may write 2 for 2.0.
    if (!value || !value->is_number()) return defaultValue;
    double number = value->get<double>();
    // A number beyond float range is as unusable as a value of the wrong type.
    if (!(std::abs(number) <= std::numeric_limits<float>::max())) return defaultValue;
    return static_cast<float>(number);
}

}  // namespace backends
