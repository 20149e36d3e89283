/*
 * Checks the settings that are read from a JSON document, which comes from a local file or an HTTP
 * address and is kept as a copy in the data folder. A local file applies at once, while a fetched
 * one is only stored and takes effect in the next instance, so several tests build a second object
 * on the same folder to play the next start. Fetching runs against a scripted client: the
 * constructor sends the request, the test fills in the reply, and Poll picks it up. Documents that
 * are refused must leave the kept copy as it was.
 */
#include "platform/backends/remote/JsonRemoteSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "platform/services/HttpClient.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using backends::JsonRemoteSettings;

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read right after the call.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened gives an empty string and no error, so comparisons with expected
// content fail visibly.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A request the test completes by hand.
class ScriptedRequest : public services::IHttpRequest {
public:
    // The test sets these to shape the reply. With both error flags false, a finished request
    // counts as a success with code 200.
    bool done = false, networkError = false, httpError = false;
    std::string body;
    bool IsDone() const override { return done; }
    float DownloadProgress() const override { return done ? 1.0f : 0.0f; }
    bool IsNetworkError() const override { return networkError; }
    bool IsHttpError() const override { return httpError; }
    std::string Error() const override { return networkError || httpError ? "failed" : ""; }
    long ResponseCode() const override { return httpError ? 404 : 200; }
    // The scripted text lives in body and is visible through Text() alone. Body() and TakeBody()
    // return the byte vector, which stays empty.
    const std::vector<uint8_t>& Body() const override { return _bytes; }
    std::vector<uint8_t> TakeBody() override { return std::move(_bytes); }
    std::string Text() const override { return body; }
    void Abort() override { done = networkError = true; }

private:
    std::vector<uint8_t> _bytes;
};

class ScriptedHttp : public services::IHttpClient {
public:
    std::vector<std::string> urls;
    // Shared with the settings object under test, so the test can complete the request after the
    // constructor has sent it. Each Get replaces it with a new request.
    std::shared_ptr<ScriptedRequest> last;
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url) override {
        urls.push_back(url);
        last = std::make_shared<ScriptedRequest>();
        return last;
    }
};

TEST(JsonRemoteSettings, LookupsReturnTheDefaultForMissingKeysAndOtherTypes) {
    support::TempFolder folder;
    // Two numbers are chosen for their range: 5000000000 is above the 32-bit maximum of
    // 2147483647, and 1e300 is above the largest float, about 3.4e38. Both must give the default
    // and not a wrapped or infinite value.
    WriteFile(folder.path() / "remote.json", R"({
        "text": "https://cdn.example/", "flag": true, "count": 7, "negative": -3, "ratio": 2.5,
        "huge": 5000000000, "beyondFloat": 1e300, "nested": {"a": 1}, "nothing": null
    })");
    JsonRemoteSettings remote(nullptr, (folder.path() / "remote.json").string(), folder.path());

    EXPECT_EQ(remote.GetString("text", "d"), "https://cdn.example/");
    EXPECT_EQ(remote.GetBool("flag", false), true);
    EXPECT_EQ(remote.GetInt("count", 3), 7);
    EXPECT_EQ(remote.GetInt("negative", 3), -3);
    EXPECT_EQ(remote.GetFloat("ratio", 1.0f), 2.5f);
    // Whole numbers widen to float, but not the other way round: ratio is 2.5, and GetInt returns
    // the default 3 for it below instead of cutting it to 2.
    EXPECT_EQ(remote.GetFloat("count", 1.0f), 7.0f);

    // Wrong types, out-of-range numbers, nulls, nesting and other spellings.
    EXPECT_EQ(remote.GetString("count", "d"), "d");
    EXPECT_EQ(remote.GetString("nothing", "d"), "d");
    EXPECT_EQ(remote.GetString("TEXT", "d"), "d");
    EXPECT_EQ(remote.GetBool("count", false), false);
    EXPECT_EQ(remote.GetBool("text", false), false);
    EXPECT_EQ(remote.GetInt("ratio", 3), 3);
    EXPECT_EQ(remote.GetInt("flag", 3), 3);
    EXPECT_EQ(remote.GetInt("huge", 3), 3);
    EXPECT_EQ(remote.GetInt("nested", 3), 3);
    EXPECT_EQ(remote.GetFloat("beyondFloat", 1.0f), 1.0f);
    EXPECT_EQ(remote.GetFloat("text", 1.0f), 1.0f);
    EXPECT_EQ(remote.GetFloat("missing", 1.0f), 1.0f);
}

TEST(JsonRemoteSettings, WithoutSourceOrKeptCopyEveryLookupIsTheDefault) {
    support::TempFolder folder;
    JsonRemoteSettings remote(nullptr, "", folder.path());
    EXPECT_EQ(remote.GetInt("NATIVE_REVIEW_PERIOD", 3), 3);
    EXPECT_EQ(remote.GetString("cdn_path_key", "d"), "d");
    EXPECT_FALSE(remote.IsFetching());
}

TEST(JsonRemoteSettings, AFetchedDocumentIsKeptAndAppliesFromTheNextStart) {
    support::TempFolder folder;
    WriteFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME, R"({"promo_version": 1.5})");
    ScriptedHttp http;
    JsonRemoteSettings remote(&http, "https://config.example/remote.json", folder.path());
    // The constructor itself starts the fetch, exactly once and with the address unchanged.
    ASSERT_EQ(http.urls, std::vector<std::string>{"https://config.example/remote.json"});
    EXPECT_TRUE(remote.IsFetching());

    // Polling an unfinished request must neither end the fetch nor touch the values.
    remote.Poll();  // not done yet
    http.last->body = R"({"promo_version": 2.0, "cdn_path_key": "https://new.example/"})";
    http.last->done = true;
    remote.Poll();
    EXPECT_FALSE(remote.IsFetching());
    EXPECT_EQ(remote.GetFloat("promo_version", 1.0f), 1.5f);  // this run keeps its values

    // Has no client, so the new values can only come from the copy that the first object stored.
    JsonRemoteSettings nextStart(nullptr, "", folder.path());
    EXPECT_EQ(nextStart.GetFloat("promo_version", 1.0f), 2.0f);
    EXPECT_EQ(nextStart.GetString("cdn_path_key", "d"), "https://new.example/");
    // No file with .tmp- in its name may stay behind once the new copy is in place.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_FALSE((entry.path().filename().string().find(".tmp-") != std::string::npos)) << entry.path();
}

TEST(JsonRemoteSettings, AFailedOrMalformedFetchLeavesTheKeptCopy) {
    // Each reply is wrong in one respect. The "not found" body would parse well, so only the HTTP
    // error can reject it. The truncated one lacks its closing brace, and the array and the string
    // are valid JSON without being objects.
    struct Case {
        const char* name;
        bool networkError, httpError;
        const char* body;
    };
    const Case cases[] = {
        {"unreachable", true, false, ""},
        {"not found", false, true, R"({"promo_version": 9})"},
        {"truncated", false, false, R"({"promo_version": 9)"},
        {"an array", false, false, R"([{"promo_version": 9}])"},
        {"a string", false, false, R"("promo_version")"},
        {"empty", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempFolder folder;
        const std::string kept = R"({"promo_version": 1.5})";
        WriteFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME, kept);
        ScriptedHttp http;
        {
            // Nothing is contacted at this address, since the scripted client only records it.
            JsonRemoteSettings remote(&http, "http://127.0.0.1:1/remote.json", folder.path());
            http.last->networkError = c.networkError;
            http.last->httpError = c.httpError;
            http.last->body = c.body;
            http.last->done = true;
            remote.Poll();
            EXPECT_EQ(remote.GetFloat("promo_version", 1.0f), 1.5f);
        }
        // Read after the settings object is gone, so a write during its destruction would show as
        // well. The comparison is byte for byte, which also catches a copy rewritten with equal
        // values.
        EXPECT_EQ(ReadFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME), kept);
    }
}

TEST(JsonRemoteSettings, ALocalFileAppliesAtOnceAndIsKept) {
    support::TempFolder folder;
    // The value 0 differs from the default 3 used in the lookups, which shows that a stored zero
    // is not mistaken for a missing key.
    WriteFile(folder.path() / "remote.json", R"({"NATIVE_REVIEW_PERIOD": 0})");
    {
        JsonRemoteSettings remote(nullptr, (folder.path() / "remote.json").string(), folder.path());
        EXPECT_EQ(remote.GetInt("NATIVE_REVIEW_PERIOD", 3), 0);
    }
    // With the source deleted, the second object is given the same path but cannot read it, so the
    // 0 must come from the copy the first one kept.
    fs::remove(folder.path() / "remote.json");
    JsonRemoteSettings unreachable(nullptr, (folder.path() / "remote.json").string(), folder.path());
    EXPECT_EQ(unreachable.GetInt("NATIVE_REVIEW_PERIOD", 3), 0);
}

TEST(JsonRemoteSettings, AMalformedKeptCopyMeansDefaults) {
    support::TempFolder folder;
    // The closing brace is missing. Although promo_version is readable up to that point, nothing
    // is salvaged from a broken document, and the lookup gives 1.0 and not 2.0.
    WriteFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME, "{\"promo_version\": 2.0,");
    JsonRemoteSettings remote(nullptr, "", folder.path());
    EXPECT_EQ(remote.GetFloat("promo_version", 1.0f), 1.0f);
}

TEST(JsonRemoteSettings, UnsupportedSchemesAreNotFetched) {
    support::TempFolder folder;
    ScriptedHttp http;
    // A client is supplied here, so the empty request list is due to the scheme and not to a
    // missing client.
    JsonRemoteSettings remote(&http, "ftp://config.example/remote.json", folder.path());
    EXPECT_TRUE(http.urls.empty());
    EXPECT_FALSE(remote.IsFetching());
}

// Every hostile or odd document either becomes the values (only a JSON object can) or is
// refused and leaves the kept ones; none crashes or hangs.
TEST(JsonRemoteSettings, HostileDocumentsNeverReplaceTheKeptValuesUnlessTheyAreObjects) {
    const fs::path corpus = fs::path(RHYMES_SOURCE_DIR) / "tests" / "hostile" / "corpora" / "json";
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        support::TempFolder folder;
        WriteFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME, R"({"kept": 1})");
        JsonRemoteSettings remote(nullptr, entry.path().string(), folder.path());
        // With exceptions turned off, text that does not parse gives a discarded value, for which
        // is_object() is false.
        auto document = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
        // An object replaces the kept values as a whole, so "kept" disappears and the lookup
        // returns its default 0. Anything else leaves the stored 1. This works as long as no
        // object in the corpus has an integer "kept" of its own.
        int expected = document.is_object() ? 0 : 1;
        EXPECT_EQ(remote.GetInt("kept", 0), expected);
    }
}

// What lies deeper than 32 levels is dropped and the rest of the document applies and is
// kept, so neither this run nor the next copies or writes out the deep part.
TEST(JsonRemoteSettings, DeepNestingIsDroppedAndTheRestApplies) {
    // Builds arrays inside each other: nested(2) is [[]]. The innermost one is empty.
    const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    const std::string withinBound = R"({"kept":2,"nested":)" + nested(31) + "}";  // 32 with the object
    // Brackets inside a string are not nesting, so 100 of them must survive. The escaped quote in
    // front checks that the string is not taken to end there.
    const std::string inText = R"({"kept":2,"text":"\"[{)" + std::string(100, '[') + R"("})";
    // Pairs an input with the exact copy expected on disk. With nested(32) the outer object makes
    // 33 levels, so the innermost array goes and its parent stays empty, which equals withinBound.
    // In the mixed case the object, the array and the inner object use 3 levels, leaving 29 for
    // the arrays, and the siblings 1 and 2 survive.
    const struct {
        std::string text;
        std::string keptCopy;
    } cases[] = {
        {withinBound, withinBound},
        {R"({"kept":2,"nested":)" + nested(32) + "}", withinBound},
        {R"({"kept":2,"nested":)" + nested(100000) + "}", withinBound},
        {R"({"kept":2,"nested":[1,{"a":)" + nested(100) + R"(},2]})",
         R"({"kept":2,"nested":[1,{"a":)" + nested(29) + R"(},2]})"},
        {inText, inText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        support::TempFolder folder;
        WriteFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME, R"({"kept": 1})");
        WriteFile(folder.path() / "remote.json", c.text);
        JsonRemoteSettings remote(nullptr, (folder.path() / "remote.json").string(), folder.path());
        // The value 2 shows that the new document was applied: refusing it as a whole would leave
        // the stored 1.
        EXPECT_EQ(remote.GetInt("kept", 0), 2);
        EXPECT_EQ(ReadFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME), c.keptCopy);
        // Reads only the shortened copy, which proves that what was written is itself a valid
        // document within the limit.
        JsonRemoteSettings nextRun(nullptr, "", folder.path());
        EXPECT_EQ(nextRun.GetInt("kept", 0), 2);
    }
}

}  // namespace
