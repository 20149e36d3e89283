// Inputs past their bound, one table per reader, each with the exact fallback: an image
// announcing too many pixels yields no image; a configuration number out of its range is
// the default, with a log line; a text too long to show is cut with an ellipsis. (The
// promo cache's bounds are in tests/promo.)
#include <gtest/gtest.h>

#include <fstream>

#include "platform/backends/analytics/AnalyticsConfig.h"
#include "platform/backends/mosquitto/MqttConfig.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

gui::ImageData Blank(int width, int height) {
    gui::ImageData image;
    image.width = width;
    image.height = height;
    // The casts make the product a size_t, and make_unique zeroes the array, so the pixels
    // compress to almost nothing: 4097 x 4096 x 4 is 67,125,248 bytes here, yet its PNG stays
    // under the 1 MiB checked below.
    image.pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(height) * 4);
    return image;
}

// Whole, valid images of zeros: a few kilobytes of file, tens of megabytes of pixels.
TEST(Oversized, ImagesOverThePixelBoundAreRefusedFromTheirHeader) {
    const struct {
        int width, height;
        bool decoded;
    } cases[] = {
        {4097, 4096, false},  // one column past 4096 x 4096
        {8192, 2049, false},  // within the side bound, past the pixel bound
        {8192, 16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::vector<uint8_t> png = gui::EncodePng(Blank(c.width, c.height));
        ASSERT_FALSE(png.empty());
        // Shows that the file itself is small, so a refusal can only come from the size it
        // announces.
        EXPECT_LT(png.size(), 1u << 20);
        const auto decoded = gui::DecodeImage(png);
        EXPECT_EQ(decoded.has_value(), c.decoded);
        if (decoded) {
            EXPECT_EQ(decoded->width, c.width);
        }
    }
}

TEST(Oversized, AnalyticsSettingsOutOfRangeAreTheDefaultWithALogLine) {
    // Expected values come from a default-constructed config, so a changed default needs no edit
    // here.
    const backends::AnalyticsConfig defaults;
    const struct {
        const char* json;
        const char* key;
    } cases[] = {
        {R"({"keepFiles": 2000000000})", "keepFiles"},
        {R"({"keepFiles": 0})", "keepFiles"},
        {R"({"maxFileBytes": 10})", "maxFileBytes"},
        {R"({"maxFileBytes": 18446744073709551615})", "maxFileBytes"},
        {R"({"batchSize": -5})", "batchSize"},
        {R"({"maxQueuedLines": 100000000})", "maxQueuedLines"},
        {R"({"flushSeconds": 1e300})", "flushSeconds"},
        {R"({"flushSeconds": "30"})", "flushSeconds"},
    };
    support::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The temporary stream closes at the end of this statement, so the loader reads a complete
        // file; opening it also truncates what the previous case wrote.
        std::ofstream(folder.path() / "analytics.json") << c.json;
        // A new capture for each case, so the count of one below belongs to this case alone.
        support::LogCapture log;
        const backends::AnalyticsConfig config = backends::LoadAnalyticsConfig(folder.path(), folder.path());
        // All five settings are compared, not just the one in the file, so a bad value may not
        // disturb its neighbours.
        EXPECT_EQ(config.keepFiles, defaults.keepFiles);
        EXPECT_EQ(config.maxFileBytes, defaults.maxFileBytes);
        EXPECT_EQ(config.batchSize, defaults.batchSize);
        EXPECT_EQ(config.maxQueuedLines, defaults.maxQueuedLines);
        EXPECT_EQ(config.flushInterval, defaults.flushInterval);
        ASSERT_EQ(log.lines().size(), 1u);
        // rfind with position 0 is a starts-with test: the line must open with the file name and
        // the quoted key, and the rest of its wording is left free.
        EXPECT_EQ(log.lines()[0].rfind(std::string("analytics.json \"") + c.key + "\": ", 0), 0u)
            << log.lines()[0];
    }
    // The counterpart of the table: values inside the range are kept, which a loader that returned
    // the defaults for everything would fail.
    std::ofstream(folder.path() / "analytics.json") << R"({"keepFiles": 100, "flushSeconds": 1})";
    const backends::AnalyticsConfig edges = backends::LoadAnalyticsConfig(folder.path(), folder.path());
    EXPECT_EQ(edges.keepFiles, 100);
    EXPECT_EQ(edges.flushInterval, std::chrono::seconds(1));
}

TEST(Oversized, APushPortOutOfRangeIsTheDefaultWithALogLine) {
    support::TempFolder folder;
    // 70000 is past 65535, the highest port. 4294967297 is 2^32 + 1, which would turn into the
    // valid port 1 if it were narrowed to 32 bits before the range check.
    for (const char* json : {R"({"host": "h", "port": 70000})", R"({"host": "h", "port": 4294967297})"}) {
        SCOPED_TRACE(json);
        std::ofstream(folder.path() / "push.json") << json;
        support::LogCapture log;
        EXPECT_EQ(backends::LoadMqttConfig(folder.path()).EffectivePort(), 1883);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(Oversized, ShownTextIsCutWithAnEllipsis) {
    const std::string e = "\xc3\xa9";  // é, two bytes
    auto repeat = [](const std::string& piece, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    // The bound counts characters, not bytes, and the ellipsis takes one of them: one past the
    // bound keeps bound - 1 characters plus the ellipsis. A cut by bytes would fail the two-byte
    // rows, where the text at the bound is twice as many bytes long.
    const size_t bound = gui::MAX_SHOWN_CHARACTERS;
    const struct {
        const char* name;
        std::string text, shown;
    } cases[] = {
        {"8 MiB name", std::string(8 << 20, 'a'), std::string(bound - 1, 'a') + "\u2026"},
        {"at the bound", std::string(bound, 'a'), std::string(bound, 'a')},
        {"one past", std::string(bound + 1, 'a'), std::string(bound - 1, 'a') + "\u2026"},
        {"two-byte characters at the bound", repeat(e, bound), repeat(e, bound)},
        {"two-byte characters past it", repeat(e, bound + 1), repeat(e, bound - 1) + "\u2026"},
        {"short", "Twinkle", "Twinkle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui::Text text;
        text.SetText(c.text);
        EXPECT_EQ(text.text(), c.shown);
    }
}

}  // namespace
