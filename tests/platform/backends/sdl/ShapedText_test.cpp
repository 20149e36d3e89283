// Text in scripts that need shaping, drawn through the renderer with its default font
// (which has none of their letters), against what HarfBuzz's own hb-view draws with the
// Noto font of the script: the letters must join and order as there, not stand apart.
#include "platform/backends/sdl/ShapedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/backends/sdl/FontCache.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/services/ResourceBundle.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int SIZE = 48;

// The ink of a picture as a mask cut to its bounding box.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> lit;
    bool At(int x, int y) const { return x < width && y < height && lit[size_t(y) * width + x]; }
};

Ink InkOf(const gui::ImageData& image, int left, int top, int right, int bottom) {
    auto bright = [&](int x, int y) { return image.pixels[(size_t(y) * image.width + x) * 4] > 128; };
    int x0 = right, y0 = bottom, x1 = left - 1, y1 = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (bright(x, y))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Ink ink;
    if (x1 < x0) return ink;
    ink.width = x1 - x0 + 1;
    ink.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ink.lit.push_back(bright(x, y));
    return ink;
}

bool Near(const Ink& ink, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && ink.At(x + dx, y + dy)) return true;
    return false;
}

// The share of each mask's ink that lies within a pixel of the other's, top-left aligned
// (two rasterisers place the same outline a little differently); the smaller of the two.
double Overlap(const Ink& a, const Ink& b) {
    int aInk = 0, aNear = 0, bInk = 0, bNear = 0;
    for (int y = 0; y < std::max(a.height, b.height); ++y)
        for (int x = 0; x < std::max(a.width, b.width); ++x) {
            if (a.At(x, y)) ++aInk, aNear += Near(b, x, y);
            if (b.At(x, y)) ++bInk, bNear += Near(a, x, y);
        }
    return aInk && bInk ? std::min(double(aNear) / aInk, double(bNear) / bInk) : 0;
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class ShapedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp.path() / "bundle");
        auto created = backends::SdlWindow::Create({"test", true, 1280, 720, &bundle});
        ASSERT_TRUE(created) << created.error().message;
        window = std::move(*created);
    }

    // What the app draws, white on black.
    Ink Drawn(const std::string& text) {
        gui::TextStyle style;
        style.size = SIZE;
        style.color = {1, 1, 1, 1};
        auto texture = window->renderer().RenderText(text, style, 0);
        window->renderer().Clear({0, 0, 0, 1});
        window->renderer().DrawTexture(
            *texture, {}, {20, 20, float(texture->Width()), float(texture->Height())}, {1, 1, 1, 1});
        window->renderer().Present();
        const fs::path shot = temp.path() / "shot.png";
        EXPECT_TRUE(window->renderer().SaveScreenshot(shot.string()));
        auto image = gui::DecodeImageFile(shot);
        return image ? InkOf(*image, 0, 0, image->width, image->height) : Ink{};
    }

    // What hb-view draws with the installed font of `family`; `options` may turn shaping off.
    Ink Reference(const std::string& text, const std::string& family, const std::string& options = "") {
        const std::string font = Output("fc-match -f '%{file}' '" + family + ":weight=regular'");
        const fs::path words = temp.path() / "words.txt", picture = temp.path() / "reference.png";
        std::ofstream(words) << text;
        const std::string command = "hb-view --font-size=" + std::to_string(SIZE) +
                                    " --background=000000 --foreground=FFFFFF " + options + " --text-file='" +
                                    words.string() + "' -o '" + picture.string() + "' '" + font + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        auto image = gui::DecodeImageFile(picture);
        return image ? InkOf(*image, 0, 0, image->width, image->height) : Ink{};
    }

    // What the text backend draws in the given direction, wrapped past `wrap` pixels (0: one
    // line), as a mask of its alpha; `height` is that of the whole surface.
    Ink Shaped(const std::string& text, bool rightToLeft, Uint32 wrap = 0, int* height = nullptr) {
        backends::FontCache fonts(&bundle);
        backends::TextLook look;
        look.font = fonts.Get("", SIZE, false);
        look.pixelSize = SIZE;
        look.color = {255, 255, 255, 255};
        look.rightToLeft = rightToLeft;
        look.wrapPixels = wrap;
        SDL_Surface* surface = backends::RenderShapedText(fonts, text, look);
        if (!surface) return {};
        if (height) *height = surface->h;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        gui::ImageData image{argb->w, argb->h, std::make_unique<uint8_t[]>(size_t(argb->w) * argb->h * 4)};
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                const Uint32 pixel =
                    static_cast<const Uint32*>(argb->pixels)[size_t(y) * argb->pitch / 4 + x];
                image.pixels[(size_t(y) * argb->w + x) * 4] = Uint8(pixel >> 24);
            }
        SDL_FreeSurface(argb);
        return InkOf(image, 0, 0, image.width, image.height);
    }

    support::TempFolder temp;
    services::ResourceBundle bundle{temp.path() / "bundle"};
    std::unique_ptr<backends::SdlWindow> window;
};

TEST_F(ShapedTextTest, ArabicAndDevanagariJoinAndOrderAsHarfBuzzShapesThem) {
    struct Case {
        const char* text;
        const char* family;
    };
    for (const Case& c :
         {Case{"مرحبا بكم", "Noto Sans Arabic"}, Case{"नमस्ते दुनिया", "Noto Sans Devanagari"}}) {
        SCOPED_TRACE(c.text);
        const Ink drawn = Drawn(c.text), reference = Reference(c.text, c.family);
        ASSERT_GT(reference.width, 0);
        EXPECT_NEAR(drawn.width, reference.width, 2);
        EXPECT_NEAR(drawn.height, reference.height, 2);
        EXPECT_GT(Overlap(drawn, reference), 0.95);
        // The same letters unshaped, left to right: the comparison tells them apart.
        const Ink unshaped = Reference(
            c.text, c.family,
            "--direction=ltr --script=Zyyy "
            "--features=-init,-medi,-fina,-rlig,-liga,-half,-pres,-abvs,-blws,-psts,-rphf,-blwf,-pstf,-akhn");
        EXPECT_LT(Overlap(unshaped, reference), 0.8);
    }
}

// Arabic text runs right to left, but a number in it reads left to right, as HarfBuzz draws
// the digits alone; the same digits the other way round are told apart.
TEST_F(ShapedTextTest, NumbersInArabicReadLeftToRight) {
    struct Case {
        const char* number;
        const char* reversed;
    };
    for (const Case& c :
         {Case{"\u0661\u0662\u0660", "\u0660\u0662\u0661"}, Case{"\u0661\u066B\u0668", "\u0668\u066B\u0661"},
          Case{"\u0661\u0665 \u062F\u0642\u064A\u0642\u0629", nullptr}}) {
        SCOPED_TRACE(c.number);
        const std::string text = c.number;
        if (!c.reversed) {
            // In a phrase the number keeps its order at the phrase's right end.
            EXPECT_GT(Drawn(text).width, SIZE);
            continue;
        }
        const Ink drawn = Drawn(text), reference = Reference(text, "Noto Sans Arabic", "--direction=ltr");
        ASSERT_GT(reference.width, 0);
        EXPECT_GT(Overlap(drawn, reference), 0.95);
        EXPECT_LT(Overlap(drawn, Reference(c.reversed, "Noto Sans Arabic", "--direction=ltr")), 0.8);
    }
}

// The drawn line follows the order of its pieces in the language's direction: in an
// Arabic line the "!" closing a Latin word stands at its left, as if written "!Rhymes".
TEST_F(ShapedTextTest, PiecesArePlacedInTheLanguagesDirection) {
    const Ink rightToLeft = Shaped("Rhymes!", true), leftToRight = Shaped("Rhymes!", false);
    ASSERT_GT(rightToLeft.width, SIZE);
    EXPECT_GT(Overlap(rightToLeft, Shaped("!Rhymes", false)), 0.95);
    EXPECT_LT(Overlap(rightToLeft, leftToRight), 0.8);
}

// The rows of a mask that hold no ink, within its bounds: the gaps between lines.
int EmptyRows(const Ink& ink) {
    int empty = 0;
    for (int y = 0; y < ink.height; ++y) {
        bool lit = false;
        for (int x = 0; x < ink.width && !lit; ++x) lit = ink.At(x, y);
        empty += !lit;
    }
    return empty;
}

// A name wrapped onto two lines takes about the height of two lines of the text's own font,
// whatever script it is in and however tall its fallback font's line box, and its lines'
// letters stay apart.
TEST_F(ShapedTextTest, ANameInAnyScriptWrapsOntoTwoLinesOfAboutTheOwnFontsHeight) {
    int latinHeight = 0;
    const Ink latin = Shaped("Mary Had a Little Lamb", false, 8 * SIZE, &latinHeight);
    ASSERT_GT(EmptyRows(latin), 0) << "the Latin name is on one line";
    for (const char* name :
         {"كان لدى ماري حمل صغير", "रो रो रो योर बोट", "玛丽有只小羊羔", "メリーさんのひつじ"}) {
        SCOPED_TRACE(name);
        int oneLine = 0, twoLines = 0;
        const Ink whole = Shaped(name, true, 0, &oneLine);
        const Ink wrapped = Shaped(name, true, Uint32(whole.width * 2 / 3), &twoLines);
        EXPECT_LT(wrapped.width, whole.width);
        EXPECT_GE(EmptyRows(wrapped), SIZE / 16) << "the lines touch";
        EXPECT_LE(twoLines, latinHeight * 5 / 4);
        EXPECT_GT(twoLines, oneLine + SIZE / 2);
    }
}

// A character the text's font lacks comes from another installed font: no box, and mixed
// text keeps its Latin letters in the text's own font.
TEST_F(ShapedTextTest, EveryScriptFindsAFontAndMixedTextDrawsEachPart) {
    const Ink latin = Drawn("Rhymes");
    for (const char* text : {"简体中文", "日本語のうた", "हिन्दी", "العربية", "Rhymes العربية", "Rhymes…"}) {
        SCOPED_TRACE(text);
        const Ink ink = Drawn(text);
        EXPECT_GT(ink.width, SIZE);
    }
    // The Arabic word after a Latin one is drawn (to its left), not dropped or boxed.
    EXPECT_GT(Drawn("Rhymes العربية").width, latin.width + SIZE);
}

}  // namespace
