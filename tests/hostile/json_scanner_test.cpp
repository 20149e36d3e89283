// The JSON scanner over every parsing case of the corpus: it takes what must parse, refuses
// what must not, and agrees with the reference reading on the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile/Corpus.h"
#include "playlist/JsonScanner.h"

namespace {

// Writes the events down, strings and keys with what they held.
class Transcript final : public JsonEvents {
public:
    std::vector<std::string> events;
    void Null() override { events.push_back("null"); }
    void Boolean(bool value) override { events.push_back(value ? "true" : "false"); }
    // The event carries no value, so the transcript can show that a number came but not which one.
    void Number() override { events.push_back("number"); }
    // The prefix keeps a string apart from other events: the text null becomes "s:null", the
    // literal just "null".
    void String(std::string_view value) override { events.push_back("s:" + std::string(value)); }
    void Key(std::string_view name) override { events.push_back("k:" + std::string(name)); }
    void StartObject() override { events.push_back("{"); }
    void EndObject() override { events.push_back("}"); }
    void StartArray() override { events.push_back("["); }
    void EndArray() override { events.push_back("]"); }
};

TEST(JsonScanner, AgreesWithTheCorpusOnEveryDocument) {
    for (const auto& [file, text, reference] : hostile::JsonDocuments()) {
        Transcript transcript;
        // Only the accept or refuse result is compared here; the recorded events are left
        // unchecked.
        EXPECT_EQ(ScanJson(text, transcript), !reference.is_discarded()) << file.filename().string();
    }
}

TEST(JsonScanner, TellsStringsAsTheyReadEscapedOrNot) {
    Transcript transcript;
    // The leading byte order mark and space produce no event. The escaped pair d83d, de00 must
    // join into the single character U+1F600.
    ASSERT_TRUE(
        ScanJson("\xEF\xBB\xBF {\"a\\u00e9\":[\"plain é\",\"t\\\"ab\\t\\ud83d\\ude00!\",-0.5e3,null,true]}",
                 transcript));
    const std::vector<std::string> expected = {
        "{", "k:a\u00e9", "[", "s:plain é", "s:t\"ab\t\U0001F600!", "number", "null", "true", "]", "}"};
    EXPECT_EQ(transcript.events, expected);
}

TEST(JsonScanner, HasNoNestingLimitAndReadsToTheLastByte) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // Texts holding a NUL are given an explicit length; without it the string would stop at the
    // NUL, and "{}" would be left as valid JSON. Too large an exponent is refused, while 1e-400,
    // too small for a double, is accepted.
    const struct {
        std::string text;
        bool json;
    } cases[] = {
        {deep, true},
        {deep.substr(0, deep.size() - 1), false},
        {std::string("{}\0", 3), false},
        {std::string("[1\0]", 4), false},
        {std::string("\"a\0\"", 4), false},
        {"1e400", false},  // no double holds it
        {"1e-400", true},
        {"123456789012345678901234567890", true},
        {"", false},
    };
    for (const auto& c : cases) {
        Transcript transcript;
        // The cut to 40 characters keeps a failure on the 400000-byte text readable.
        EXPECT_EQ(ScanJson(c.text, transcript), c.json) << c.text.substr(0, 40);
    }
}

}  // namespace
