/*
 * Checks that the PNG and JPEG decoding behind gui::DecodeImage and gui::DecodeImageFile gives
 * back right-sized, right-valued pixels, and that a bad input yields an empty result. The tests
 * build small pictures in memory, push them through an encoder and back, or cut and alter the
 * encoded bytes before decoding. A folder of PNG files on disk adds wider coverage.
 */
#include "platform/ui/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace {

const std::filesystem::path PNG_CORPUS =
    std::filesystem::path(RHYMES_SOURCE_DIR) / "tests" / "hostile" / "corpora" / "png";

// Dark pixels are opaque and light ones have alpha 128, so lost or multiplied-in alpha changes
// bytes. Green carries the pixel index, wrapping after 255, so shifted or swapped rows show too.
// At width 7, index 8 is column 1 of row 1: the sum 2 is even, giving 10, 8, 77, 255.
gui::ImageData Checkerboard(int width, int height) {
    gui::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels = std::make_unique<uint8_t[]>(size_t(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        bool dark = ((i % width) + (i / width)) % 2 == 0;
        uint8_t* p = image.pixels.get() + i * 4;
        p[0] = dark ? 10 : 250;
        p[1] = uint8_t(i);
        p[2] = 77;
        p[3] = dark ? 255 : 128;
    }
    return image;
}

TEST(ImageCodec, EveryCorpusFileDecodesUnlessMarkedCorrupt) {
    // The directory iterator below throws on a missing folder, so this stops the test first with a
    // plain failure.
    ASSERT_TRUE(std::filesystem::is_directory(PNG_CORPUS));
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PNG_CORPUS)) {
        if (entry.path().extension() != ".png") continue;
        std::string name = entry.path().filename().string();
        auto image = gui::DecodeImageFile(entry.path());
        if (name[0] == 'x') {
            EXPECT_FALSE(image) << name;
        } else {
            ASSERT_TRUE(image) << name;
            EXPECT_GT(image->width, 0) << name;
            EXPECT_GT(image->height, 0) << name;
        }
        ++checked;
    }
    // Without a minimum count, an empty folder would pass the loop with nothing checked.
    EXPECT_GT(checked, 100);
}

TEST(ImageCodec, PngRoundTripKeepsEveryByte) {
    auto original = Checkerboard(7, 5);
    auto png = gui::EncodePng(original);
    ASSERT_GT(png.size(), 8u);
    auto decoded = gui::DecodeImage(png);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 7);
    ASSERT_EQ(decoded->height, 5);
    EXPECT_EQ(std::memcmp(decoded->pixels.get(), original.pixels.get(), 7 * 5 * 4), 0);
}

TEST(ImageCodec, DecodesJpegAsOpaque) {
    auto source = Checkerboard(16, 8);
    // The surface borrows the picture's pixels, so source has to outlive it; freeing the surface
    // leaves them alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(source.pixels.get(), 16, 8, 32, 16 * 4, SDL_PIXELFORMAT_RGBA32);
    support::TempFolder temp;  // unique: other suites on the machine run this test too
    auto path = temp.path() / "codec_test.jpg";
    ASSERT_EQ(IMG_SaveJPG(surface, path.c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    auto image = gui::DecodeImageFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    // JPEG stores no alpha, so the decoder has to supply 255. Colours are not compared because the
    // compression is lossy.
    EXPECT_EQ(image->pixels[3], 255);
}

TEST(ImageCodec, RefusesWhatIsNotAWholeImage) {
    auto png = gui::EncodePng(Checkerboard(4, 4));
    // A header announcing a huge image: the size is refused before decoding.
    std::vector<uint8_t> bomb = png;
    // The width sits big-endian at offset 16, after the 8-byte signature and the header chunk's
    // 4-byte length and 4-byte type.
    bomb[16] = 0x00, bomb[17] = 0x01, bomb[18] = 0x00, bomb[19] = 0x00;  // width 65536
    // The closing chunk of a PNG is 12 bytes: length, type and checksum. Cutting just those leaves
    // the pixel data whole, and the file must still be refused.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2))},
        {"end chunk cut off", std::vector<uint8_t>(png.begin(), png.end() - 12)},
        {"oversized", bomb},
        {"jpeg start only", {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10}},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(gui::DecodeImage(bytes)) << name;
    EXPECT_FALSE(gui::DecodeImageFile("/nonexistent/image.png"));
    EXPECT_FALSE(gui::DecodeImageFile(PNG_CORPUS));  // a folder
}

TEST(ImageCodec, EncodingNothingGivesNothing) { EXPECT_TRUE(gui::EncodePng(gui::ImageData{}).empty()); }

}  // namespace
