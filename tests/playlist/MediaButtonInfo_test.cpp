#include "playlist/MediaButtonInfo.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

const char* kGoodRow = R"({"mediaDownloadableUrl":"videos/a.mp4","mediaName":"A","fileDownloadName":"a",
    "thumbnailPath":"t","thumbnailBGPath":"b","downloadButtonSpritPath":"d","playButtonSprite":"p",
    "colorCodeForThumbBG":"#FFFFFF","extra":1})";

TEST(VideoPlayerData, MapsRowsInOrderIgnoringUnknownKeys) {
    auto data =
        ParseVideoPlayerData(std::string(R"({"shouldShowSlider":true,"other":[1],"mediaButtonInfo":[)") +
                             kGoodRow + "," + kGoodRow + "]}");
    EXPECT_TRUE(data.shouldShowSlider);
    ASSERT_EQ(data.mediaButtonInfo.size(), 2u);
    EXPECT_EQ(data.mediaButtonInfo[0].mediaDownloadableUrl, "videos/a.mp4");
    EXPECT_EQ(data.mediaButtonInfo[0].colorCodeForThumbBG, "#FFFFFF");
    EXPECT_EQ(data.mediaButtonInfo[0].mediaAnimationSpritesPath, "");
}

TEST(VideoPlayerData, BadTextAndBadRowsAreLeftOutAndLoggedOnceEach) {
    struct Case {
        const char* what;
        std::string text;
        size_t rows;
    };
    auto with = [](const std::string& row) {
        return std::string(R"({"mediaButtonInfo":[)") + row + "," + kGoodRow + "]}";
    };
    std::string good(kGoodRow);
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
    };
    for (const auto& c : cases) {
        support::LogCapture log;
        auto data = ParseVideoPlayerData(c.text);
        EXPECT_EQ(data.mediaButtonInfo.size(), c.rows) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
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

}  // namespace
