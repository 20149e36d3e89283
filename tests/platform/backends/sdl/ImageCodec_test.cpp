#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backends/sdl/SdlImageCodec.h"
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

std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What SDL_image alone makes of a file, as RGBA (its palette and colour key applied).
std::optional<gui::ImageData> DecodedBySdlImage(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    gui::ImageData image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels = std::make_unique<uint8_t[]>(size_t(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixels.get() + size_t(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return image;
}

// Where two pictures first differ; empty when they are the same.
std::string FirstDifference(const gui::ImageData& a, const gui::ImageData& b) {
    if (a.width != b.width || a.height != b.height)
        return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    auto rgba = [](const uint8_t* p) {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
               std::to_string(p[3]);
    };
    for (int i = 0; i < a.width * a.height; ++i)
        if (std::memcmp(&a.pixels[size_t(i) * 4], &b.pixels[size_t(i) * 4], 4) != 0)
            return "pixel " + std::to_string(i % a.width) + "," + std::to_string(i / a.width) + ": " +
                   rgba(&a.pixels[size_t(i) * 4]) + " vs " + rgba(&b.pixels[size_t(i) * 4]);
    return "";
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

// Every kind of PNG the format has, plain and interlaced, read row by row: the same pixels
// as SDL_image's own decode, and the same again after a check, a shrink that changes
// nothing and a re-encode, which go through other paths.
TEST(ImageCodec, StreamedPngDecodeMatchesSdlImagePixelForPixel) {
    const char* kinds[] = {
        "basn6a08",  // RGBA
        "basn2c08",  // RGB
        "basn0g08",  // grey
        "basn0g01",  // grey, one bit
        "basn4a08",  // grey and alpha
        "basn3p04",  // palette
        "tbbn3p08",  // palette with transparency
        "tbrn2c08",  // RGB with a transparent colour
        "basn6a16",  // 16-bit RGBA
        "basn2c16",  // 16-bit RGB
        "basn0g16",  // 16-bit grey
        "basi6a08",  // interlaced RGBA
        "basi3p02",  // interlaced palette
        "basi0g16",  // interlaced 16-bit grey
        "s09i3p02",  // interlaced, smaller than some passes
    };
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const auto file = PNG_CORPUS / (std::string(kind) + ".png");
        const std::vector<uint8_t> bytes = FileBytes(file);
        const auto expected = DecodedBySdlImage(file);
        ASSERT_TRUE(expected) << IMG_GetError();
        const auto decoded = gui::DecodeImage(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(FirstDifference(*decoded, *expected), "");
        EXPECT_TRUE(gui::CanDecodeImage(bytes));
        const auto unshrunk = gui::DecodeImage(bytes, std::max(decoded->width, decoded->height));
        ASSERT_TRUE(unshrunk);
        EXPECT_EQ(FirstDifference(*unshrunk, *expected), "");
        const auto reencoded = gui::DecodeImage(gui::ReencodePng(bytes));
        ASSERT_TRUE(reencoded);
        EXPECT_EQ(FirstDifference(*reencoded, *expected), "");
    }
    // Grey with a transparent level, where SDL_image gives the level an opaque colour: here
    // that level is transparent and every other pixel a grey.
    const auto grey = gui::DecodeImageFile(PNG_CORPUS / "tbbn0g04.png");
    ASSERT_TRUE(grey);
    int transparent = 0;
    for (int i = 0; i < grey->width * grey->height; ++i) {
        const uint8_t* p = &grey->pixels[size_t(i) * 4];
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << i;
        EXPECT_TRUE(p[3] == 0 || p[3] == 255) << i;
        transparent += p[3] == 0;
    }
    EXPECT_EQ(grey->pixels[3], 0);
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, grey->width * grey->height);
}

// Blocks of 3 x 3 pixels shrunk to one pixel each: a plain block keeps its colour, a mixed
// one gives the rounded mean, and transparent pixels lend no colour, only their alpha.
TEST(ImageCodec, ShrinkingAveragesEachBlockByItsAlpha) {
    struct Block {
        const char* name;
        uint8_t pixels[9][4];
        uint8_t expected[4];
    };
    const Block blocks[] = {
        {"plain",
         {{10, 20, 30, 255},
          {10, 20, 30, 255},
          {10, 20, 30, 255},
          {10, 20, 30, 255},
          {10, 20, 30, 255},
          {10, 20, 30, 255},
          {10, 20, 30, 255},
          {10, 20, 30, 255},
          {10, 20, 30, 255}},
         {10, 20, 30, 255}},
        {"mixed",
         {{0, 0, 0, 255},
          {255, 255, 255, 255},
          {0, 0, 0, 255},
          {255, 255, 255, 255},
          {0, 0, 0, 255},
          {255, 255, 255, 255},
          {0, 0, 0, 255},
          {255, 255, 255, 255},
          {0, 0, 0, 255}},
         {113, 113, 113, 255}},
        {"red among clear green",
         {{255, 0, 0, 255},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0}},
         {255, 0, 0, 28}},
        {"all clear",
         {{0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0}},
         {0, 255, 0, 0}},
    };
    // Four blocks across, two down: the top row as listed, the bottom row reversed.
    constexpr int COLUMNS = 4, SIDE = 3;
    gui::ImageData picture;
    picture.width = COLUMNS * SIDE;
    picture.height = 2 * SIDE;
    picture.pixels = std::make_unique<uint8_t[]>(size_t(picture.width) * picture.height * 4);
    auto blockAt = [&](int bx, int by) { return blocks[by == 0 ? bx : COLUMNS - 1 - bx]; };
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            std::memcpy(&picture.pixels[(size_t(y) * picture.width + x) * 4],
                        blockAt(x / SIDE, y / SIDE).pixels[(y % SIDE) * SIDE + x % SIDE], 4);
    const auto small = gui::DecodeImage(gui::EncodePng(picture), COLUMNS);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->width, COLUMNS);
    ASSERT_EQ(small->height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < COLUMNS; ++x) {
            const Block& block = blockAt(x, y);
            SCOPED_TRACE(block.name);
            const uint8_t* got = &small->pixels[(size_t(y) * COLUMNS + x) * 4];
            EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(block.expected, block.expected + 4));
        }
}

// The long side comes to the bound exactly, the short one in proportion (never below one
// pixel), and a picture that fits is left as it is.
TEST(ImageCodec, ShrinkingKeepsTheAspect) {
    struct Case {
        int width, height, maxSide, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {300, 100, 64, 64, 21},      {100, 300, 64, 21, 64}, {9, 1, 4, 4, 1},        {1, 9, 4, 1, 4},
        {3000, 1000, 512, 512, 170}, {40, 30, 40, 40, 30},   {40, 30, 1000, 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                     std::to_string(c.maxSide));
        const auto small = gui::DecodeImage(gui::EncodePng(Checkerboard(c.width, c.height)), c.maxSide);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->width, c.expectedWidth);
        EXPECT_EQ(small->height, c.expectedHeight);
    }
    EXPECT_FALSE(gui::DecodeImage(gui::EncodePng(Checkerboard(4, 4)), 0));
}

// An interlaced picture is shrunk from the same pixels as its plain twin, and a JPEG is
// shrunk through the same averaging as a PNG.
TEST(ImageCodec, InterlacedAndJpegPicturesShrinkLikeAnyOther) {
    for (const char* name : {"6a08", "3p02", "0g16"}) {
        SCOPED_TRACE(name);
        const auto plain =
            gui::DecodeImage(FileBytes(PNG_CORPUS / ("basn" + std::string(name) + ".png")), 13);
        const auto interlaced =
            gui::DecodeImage(FileBytes(PNG_CORPUS / ("basi" + std::string(name) + ".png")), 13);
        ASSERT_TRUE(plain);
        ASSERT_TRUE(interlaced);
        EXPECT_EQ(plain->width, 13);
        EXPECT_EQ(FirstDifference(*plain, *interlaced), "");
    }
    gui::ImageData grey;
    grey.width = 64;
    grey.height = 32;
    grey.pixels = std::make_unique<uint8_t[]>(64 * 32 * 4);
    for (int i = 0; i < 64 * 32 * 4; ++i) grey.pixels[i] = i % 4 == 3 ? 255 : 128;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(grey.pixels.get(), 64, 32, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32);
    support::TempFolder temp;
    const auto path = temp.path() / "grey.jpg";
    ASSERT_EQ(IMG_SaveJPG(surface, path.c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    const auto small = gui::DecodeImage(FileBytes(path), 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 16);
    EXPECT_EQ(small->height, 8);
    for (int i = 0; i < 16 * 8 * 4; ++i) EXPECT_NEAR(small->pixels[i], i % 4 == 3 ? 255 : 128, 3) << i;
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
    bomb[16] = 0x00, bomb[17] = 0x01, bomb[18] = 0x00, bomb[19] = 0x00;  // width 65536
    // Whole chunks whose content fails inside the decoder, after rows were handed out: the
    // image data of a shorter picture under this one's header, and image data whose check
    // sum no longer matches. The header chunk takes the first 33 bytes.
    const auto shorter = gui::EncodePng(Checkerboard(4, 2));
    std::vector<uint8_t> rowsMissing(png.begin(), png.begin() + 33);
    rowsMissing.insert(rowsMissing.end(), shorter.begin() + 33, shorter.end());
    std::vector<uint8_t> damagedData = png;
    damagedData[33 + 8 + 4] ^= 0x55;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2))},
        {"end chunk cut off", std::vector<uint8_t>(png.begin(), png.end() - 12)},
        {"oversized", bomb},
        {"rows missing", rowsMissing},
        {"damaged image data", damagedData},
        {"jpeg start only", {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(gui::DecodeImage(bytes));
        EXPECT_FALSE(gui::DecodeImage(bytes, 2));
        EXPECT_FALSE(gui::CanDecodeImage(bytes));
        EXPECT_TRUE(gui::ReencodePng(bytes).empty());
    }
    EXPECT_FALSE(gui::DecodeImageFile("/nonexistent/image.png"));
    EXPECT_FALSE(gui::DecodeImageFile(PNG_CORPUS));  // a folder
}

TEST(ImageCodec, EncodingNothingGivesNothing) { EXPECT_TRUE(gui::EncodePng(gui::ImageData{}).empty()); }

}  // namespace
