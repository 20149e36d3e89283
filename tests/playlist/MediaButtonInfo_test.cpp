/*
 * Feeds hand-written catalogue text to ParseVideoPlayerData and checks both the parsed rows and
 * the number of log lines. The texts are built from two constant rows, which the tests edit by
 * string replacement, so a case differs from a valid catalogue in one known place. Each
 * support::LogCapture is created before the parse it watches, and its line count tells silent
 * acceptance from a reported problem. A bad row costs that row alone, while a bad optional name or
 * an overlong one costs only the name or its tail.
 */
#include "playlist/MediaButtonInfo.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

// The tests search this text for exact pieces such as "mediaName":"A" and "extra":1, so its
// spelling and spacing matter. The extra key is unknown to the parser and doubles as the place
// where mediaNames is put in.
const char* kGoodRow = R"({"mediaDownloadableUrl":"videos/a.mp4","mediaName":"A","fileDownloadName":"a",
    "thumbnailPath":"t","thumbnailBGPath":"b","downloadButtonSpritPath":"d","playButtonSprite":"p",
    "colorCodeForThumbBG":"#FFFFFF","extra":1})";
const char* kOtherRow = R"({"mediaDownloadableUrl":"videos/b.mp4","mediaName":"B","fileDownloadName":"b",
    "thumbnailPath":"t","thumbnailBGPath":"b","downloadButtonSpritPath":"d","playButtonSprite":"p",
    "colorCodeForThumbBG":"#FFFFFF"})";

TEST(VideoPlayerData, MapsRowsInOrderIgnoringUnknownKeys) {
    auto data =
        ParseVideoPlayerData(std::string(R"({"shouldShowSlider":true,"other":[1],"mediaButtonInfo":[)") +
                             kGoodRow + "," + kOtherRow + "]}");
    EXPECT_TRUE(data.shouldShowSlider);
    ASSERT_EQ(data.mediaButtonInfo.size(), 2u);
    EXPECT_EQ(data.mediaButtonInfo[0].mediaDownloadableUrl, "videos/a.mp4");
    EXPECT_EQ(data.mediaButtonInfo[0].colorCodeForThumbBG, "#FFFFFF");
    EXPECT_EQ(data.mediaButtonInfo[0].mediaAnimationSpritesPath, "");
    EXPECT_EQ(data.mediaButtonInfo[1].fileDownloadName, "b");
}

TEST(VideoPlayerData, BadTextAndBadRowsAreLeftOutAndLoggedOnceEach) {
    struct Case {
        const char* what;
        std::string text;
        size_t rows;
    };
    // Puts the row under test ahead of kGoodRow, so a count of 1 shows that parsing went on past
    // the bad row. The last case works the other way round: the edited row keeps the cache name
    // "a" and comes first, so it is kept and kGoodRow is the one left out.
    auto with = [](const std::string& row) {
        return std::string(R"({"mediaButtonInfo":[)") + row + "," + kGoodRow + "]}";
    };
    std::string good(kGoodRow);
    // If from is not in the row, find gives npos and std::string::replace throws
    // std::out_of_range, so a stale pattern fails the test instead of quietly parsing an unedited
    // row.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string row = good;
        row.replace(row.find(from), from.size(), to);
        return row;
    };
    const Case cases[] = {
        {"not JSON", "{\"mediaButtonInfo\": [", 0},
        {"not an object", "[1,2]", 0},
        {"rows not an array", R"({"mediaButtonInfo":{}})", 0},
        {"missing required field", with(replace(R"("mediaName":"A",)", "")), 1},
        {"keys are case-sensitive", with(replace("mediaName", "MediaName")), 1},
        {"field not a string", with(replace(R"("A")", "7")), 1},
        {"row not an object", with("42"), 1},
        {"cache name escapes the cache folder",
         with(replace(R"("fileDownloadName":"a")", R"("fileDownloadName":"../a")")), 1},
        {"empty cache name", with(replace(R"("fileDownloadName":"a")", R"("fileDownloadName":"")")), 1},
        {"cache name too long for a file name",
         with(replace(R"("fileDownloadName":"a")",
                      "\"fileDownloadName\":\"" + std::string(MAX_FILE_DOWNLOAD_NAME_BYTES + 1, 'n') + "\"")),
         1},
        // Two rows on one cached video: the second would play the first one's.
        {"cache name of an earlier row", with(replace(R"("mediaName":"A")", R"("mediaName":"Other")")), 1},
    };
    for (const auto& c : cases) {
        support::LogCapture log;
        auto data = ParseVideoPlayerData(c.text);
        EXPECT_EQ(data.mediaButtonInfo.size(), c.rows) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
    // The accepted side of the limits: an object without mediaButtonInfo gives no rows, and a
    // cache name of exactly MAX_FILE_DOWNLOAD_NAME_BYTES is kept whole, both without a log line.
    support::LogCapture log;
    EXPECT_TRUE(ParseVideoPlayerData("{}").mediaButtonInfo.empty());
    const std::string longest(MAX_FILE_DOWNLOAD_NAME_BYTES, 'n');
    EXPECT_EQ(ParseVideoPlayerData(
                  with(replace(R"("fileDownloadName":"a")", "\"fileDownloadName\":\"" + longest + "\"")))
                  .mediaButtonInfo.front()
                  .fileDownloadName,
              longest);
    EXPECT_TRUE(log.lines().empty());
}

TEST(VideoPlayerData, NamesPerLanguageAreOptionalAndBadEntriesAreLeftOutNotTheRow) {
    std::string row(kGoodRow);
    // Nine is the length of "extra":1, so the whole pair is swapped and the row's own closing
    // brace stays.
    row.replace(
        row.find(R"("extra":1)"), 9,
        R"("mediaNames":{"fr":"Brille","pt":"Brilha","pt_PT":"Brilha, brilha","ja":7,"":"x","a-very-long-key-here":"y",)"
        R"("ar":")" +
            std::string(400, 'x') + R"("})");
    support::LogCapture log;
    auto data = ParseVideoPlayerData(std::string(R"({"mediaButtonInfo":[)") + row + "]}");
    ASSERT_EQ(data.mediaButtonInfo.size(), 1u);
    const MediaButtonInfo& info = data.mediaButtonInfo[0];
    EXPECT_EQ(log.lines().size(), 4u);  // ja, the two keys, the long Arabic name cut
    const struct {
        const char* language;
        std::string shown;
    } cases[] = {
        {"fr", "Brille"},
        {"pt_BR", "Brilha"},  // the base language's name
        {"pt_PT", "Brilha, brilha"},
        {"ja", "A"},  // its entry was not a string: the default
        {"de", "A"},
        {"ar", std::string(299, 'x') + "\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(info.NameIn(c.language), c.shown) << c.language;
    EXPECT_EQ(info.mediaName, "A");

    // Not an object: ignored, the row stays.
    std::string plain(kGoodRow);
    plain.replace(plain.find(R"("extra":1)"), 9, R"("mediaNames":["Brille"])");
    EXPECT_EQ(
        ParseVideoPlayerData(std::string(R"({"mediaButtonInfo":[)") + plain + "]}").mediaButtonInfo.size(),
        1u);
}

TEST(VideoPlayerData, ANameIsCutAsItIsShownOnACharacterBoundary) {
    std::string good(kGoodRow);
    const struct {
        // A name has room for 300 characters, ellipsis included: 301 letters become 299 and the
        // ellipsis. In the last case é takes two bytes but counts as one character, so 1 + 298 + 1
        // = 300.
        std::string name, kept;
    } cases[] = {
        {std::string(300, 'x'), std::string(300, 'x')},
        {std::string(301, 'x'), std::string(299, 'x') + "\u2026"},
        {std::string(8 << 20, 'x'), std::string(299, 'x') + "\u2026"},
        {"\xc3\xa9" + std::string(400, 'x'), "\xc3\xa9" + std::string(298, 'x') + "\u2026"},
    };
    for (const auto& c : cases) {
        std::string row = good;
        row.replace(row.find(R"("A")"), 3, '"' + c.name + '"');
        support::LogCapture log;
        const auto data = ParseVideoPlayerData(R"({"mediaButtonInfo":[)" + row + "]}");
        ASSERT_EQ(data.mediaButtonInfo.size(), 1u);
        EXPECT_EQ(data.mediaButtonInfo[0].mediaName, c.kept);
        EXPECT_EQ(log.lines().size(), c.name == c.kept ? 0u : 1u);
    }
}

}  // namespace
