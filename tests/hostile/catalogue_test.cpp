// The playlist catalogue reader over every JSON parsing case: a document that is not an
// object yields the empty catalogue, and a hostile value inside a row costs that row only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hostile/Corpus.h"
#include "playlist/MediaButtonInfo.h"
#include "support/LogCapture.h"

namespace {

const nlohmann::json GOOD_ROW = {
    {"mediaDownloadableUrl", "videos/twinkle.webm"},
    {"mediaName", "Twinkle"},
    {"fileDownloadName", "twinkle"},
    {"thumbnailPath", "thumbnails/twinkle"},
    {"thumbnailBGPath", "thumbnailbg/twinkle"},
    {"downloadButtonSpritPath", "icons/Download"},
    {"playButtonSprite", "icons/Play"},
    {"colorCodeForThumbBG", "#FFD93D"},
};

std::string Catalogue(const nlohmann::json& rows) { return nlohmann::json{{"mediaButtonInfo", rows}}.dump(); }

TEST(HostileCatalogue, EveryCorpusDocumentGivesAnEmptyCatalogue) {
    for (const auto& [file, text, reference] : hostile::JsonDocuments()) {
        SCOPED_TRACE(file.filename().string());

        support::LogCapture log;
        const VideoPlayerData data = ParseVideoPlayerData(text);
        // No corpus document holds catalogue rows or the slider flag.
        EXPECT_TRUE(data.mediaButtonInfo.empty());
        EXPECT_FALSE(data.shouldShowSlider);
        // A document that is not an object is one problem, logged once; an object without
        // rows is no problem at all.
        const std::vector<std::string> lines = log.lines();
        if (reference.is_object()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "thumbnaildata is not a JSON object");
        }
    }
}

// The download name becomes a file and a folder of the cache: only a plain name is usable.
TEST(HostileCatalogue, ADownloadNameIsUsableOnlyAsAPlainFileName) {
    const struct {
        std::string name;
        bool usable;
    } cases[] = {
        {"humpty", true},
        {"baa baa 2", true},
        {"..hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../outside", false},
        {"a/b", false},
        {"/etc/passwd", false},
        {"back\\slash", false},
        {std::string("nul\0name", 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        nlohmann::json second = GOOD_ROW;
        second["fileDownloadName"] = c.name;
        const VideoPlayerData data =
            ParseVideoPlayerData(Catalogue(nlohmann::json::array({GOOD_ROW, second})));
        ASSERT_EQ(data.mediaButtonInfo.size(), c.usable ? 2u : 1u);
        EXPECT_EQ(data.mediaButtonInfo[0].fileDownloadName, "twinkle");
        if (c.usable) {
            EXPECT_EQ(data.mediaButtonInfo[1].fileDownloadName, c.name);
        }
    }
}

// Each valid corpus value put in the places a catalogue author could get wrong: as a
// field of the second row, as a whole row, as extra keys of a row, and as the row list.
// The good row survives every time; the second row only when the value is usable there.
TEST(HostileCatalogue, HostileValuesCostOnlyTheirRow) {
    for (const auto& [file, bytes, value] : hostile::JsonDocuments()) {
        if (value.is_discarded()) continue;
        SCOPED_TRACE(file.filename().string());

        struct Place {
            const char* field;
            bool usable;
        };
        const Place places[] = {
            {"mediaName", value.is_string()},
            {"colorCodeForThumbBG", value.is_string()},
            // Which texts make a usable name is the table of the next test.
            {"fileDownloadName", false},
            // The one optional field: null reads as absent.
            {"mediaAnimationSpritesPath", value.is_string() || value.is_null()},
        };
        for (const Place& place : places) {
            if (std::string(place.field) == "fileDownloadName" && value.is_string()) continue;
            nlohmann::json second = GOOD_ROW;
            second["fileDownloadName"] = "second";
            second[place.field] = value;
            const VideoPlayerData data =
                ParseVideoPlayerData(Catalogue(nlohmann::json::array({GOOD_ROW, second})));
            ASSERT_EQ(data.mediaButtonInfo.size(), place.usable ? 2u : 1u) << place.field;
            EXPECT_EQ(data.mediaButtonInfo[0].fileDownloadName, "twinkle");
            if (place.usable && std::string(place.field) == "mediaName") {
                EXPECT_EQ(data.mediaButtonInfo[1].mediaName, value.get<std::string>());
            }
        }

        const VideoPlayerData asRow =
            ParseVideoPlayerData(Catalogue(nlohmann::json::array({value, GOOD_ROW})));
        ASSERT_EQ(asRow.mediaButtonInfo.size(), 1u);
        EXPECT_EQ(asRow.mediaButtonInfo[0].fileDownloadName, "twinkle");

        // Unknown keys are ignored whatever they hold.
        if (value.is_object()) {
            nlohmann::json extended = value;
            extended.update(GOOD_ROW);
            EXPECT_EQ(
                ParseVideoPlayerData(Catalogue(nlohmann::json::array({extended}))).mediaButtonInfo.size(),
                1u);
        }

        EXPECT_TRUE(ParseVideoPlayerData(Catalogue(value)).mediaButtonInfo.empty());
    }
}

// Nesting far deeper than any catalogue, inside a row and as the document: refused or
// skipped, without exhausting the stack.
TEST(HostileCatalogue, DeepNestingIsSkipped) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string inRow = "{\"mediaButtonInfo\": [" + GOOD_ROW.dump() + ", " + deep + "]}";
    EXPECT_EQ(ParseVideoPlayerData(inRow).mediaButtonInfo.size(), 1u);
    std::string asField = GOOD_ROW.dump();
    asField.insert(1, "\"extra\": " + deep + ", ");
    EXPECT_EQ(ParseVideoPlayerData("{\"mediaButtonInfo\": [" + asField + "]}").mediaButtonInfo.size(), 1u);
    EXPECT_TRUE(ParseVideoPlayerData(deep).mediaButtonInfo.empty());
}

}  // namespace
