#include "platform/backends/sdl/SdlRenderer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlTexture.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/World.h"
#include "platform/services/ResourceBundle.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/Text.h"
#include "support/ErrorText.h"
#include "support/ReadWholeFile.h"
#include "support/TempFolder.h"
#include "support/TestClips.h"

namespace {

using engine::Color;
using engine::Rect;

const Color BLACK{0, 0, 0, 1};
const Color BLUE{0, 0, 1, 1};
const Color WHITE{1, 1, 1, 1};

struct Pixel {
    int r, g, b;
    friend bool operator==(Pixel, Pixel) = default;
    friend std::ostream& operator<<(std::ostream& out, Pixel p) {
        return out << "(" << p.r << "," << p.g << "," << p.b << ")";
    }
};

// An image whose four quadrants are red, green, blue and white.
gui::ImageData Quadrants(int size) {
    gui::ImageData image;
    image.width = image.height = size;
    image.pixels = std::make_unique<uint8_t[]>(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = image.pixels.get() + (y * size + x) * 4;
            bool right = x >= size / 2, bottom = y >= size / 2;
            p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = right ? 255 : 0;
            p[2] = bottom ? 255 : 0;
            p[3] = 255;
        }
    }
    return image;
}

gui::ImageData Solid(int size) {
    gui::ImageData image;
    image.width = image.height = size;
    image.pixels = std::make_unique<uint8_t[]>(size_t(size) * size * 4);
    std::fill_n(image.pixels.get(), size * size * 4, uint8_t(255));
    return image;
}

class SdlRendererTest : public ::testing::Test {
protected:
    void Open(int width, int height, const services::ResourceBundle* bundle = nullptr) {
        auto created = backends::SdlWindow::Create({"test", true, width, height, bundle});
        ASSERT_TRUE(created) << created.error().message;
        window = std::move(*created);
    }
    void TearDown() override { window.reset(); }
    gui::Renderer& renderer() { return window->renderer(); }

    // Presents the frame, saves it as a PNG and reads it back.
    gui::ImageData Shot() {
        renderer().Present();
        auto path = folder / "shot.png";
        EXPECT_EQ(support::ErrorText(renderer().SaveScreenshot(path.string())), "");
        auto image = gui::DecodeImageFile(path);
        EXPECT_TRUE(image);
        return image ? std::move(*image) : gui::ImageData{};
    }
    static Pixel At(const gui::ImageData& image, int x, int y) {
        const uint8_t* p = image.pixels.get() + (size_t(y) * image.width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    // Unique per run: another suite on the same machine runs these tests at the same time.
    support::TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    std::unique_ptr<backends::SdlWindow> window;
};

TEST_F(SdlRendererTest, SpriteLandsWhereDrawnTintedAndCropped) {
    Open(1280, 720);
    auto texture = renderer().CreateTexture(Quadrants(8));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 8);
    renderer().Clear(BLACK);
    renderer().DrawTexture(*texture, {}, {100, 100, 200, 200}, WHITE);
    // Only the bottom-right (white) quadrant, tinted to half red.
    renderer().DrawTexture(*texture, {4, 4, 4, 4}, {400, 100, 100, 100}, {1, 0, 0, 0.5f});
    auto shot = Shot();
    ASSERT_EQ(shot.width, 1280);
    EXPECT_EQ(At(shot, 130, 130), (Pixel{255, 0, 0}));
    EXPECT_EQ(At(shot, 270, 130), (Pixel{0, 255, 0}));
    EXPECT_EQ(At(shot, 130, 270), (Pixel{0, 0, 255}));
    EXPECT_EQ(At(shot, 270, 270), (Pixel{255, 255, 255}));
    EXPECT_EQ(At(shot, 90, 90), (Pixel{0, 0, 0}));
    EXPECT_NEAR(At(shot, 450, 150).r, 128, 2);
    EXPECT_EQ(At(shot, 450, 150).g, 0);
}

TEST_F(SdlRendererTest, RotationTurnsClockwise) {
    Open(1280, 720);
    auto texture = renderer().CreateTexture(Quadrants(8));
    renderer().Clear(BLACK);
    renderer().DrawTexture(*texture, {}, {100, 100, 200, 200}, WHITE, 90);
    auto shot = Shot();
    // A quarter turn clockwise brings the top-left (red) quadrant to the top right.
    EXPECT_EQ(At(shot, 270, 130), (Pixel{255, 0, 0}));
    EXPECT_EQ(At(shot, 130, 130), (Pixel{0, 0, 255}));
}

TEST_F(SdlRendererTest, RadialFillSweepsClockwiseFromTheTop) {
    Open(1280, 720);
    auto texture = renderer().CreateTexture(Solid(8));
    struct Case {
        float fill;
        bool topRight, bottomRight, bottomLeft, topLeft;
        bool justRightOfTop;  // about 6 degrees
        bool justLeftOfTop;   // about 354 degrees
    };
    const Case cases[] = {
        {0, false, false, false, false, false, false},   {0.05f, false, false, false, false, true, false},
        {0.25f, true, false, false, false, true, false}, {0.5f, true, true, false, false, true, false},
        {0.75f, true, true, true, false, true, false},   {0.97f, true, true, true, true, true, false},
        {1, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        renderer().Clear(BLACK);
        renderer().DrawTexture(*texture, {}, {600, 600, 10, 10}, {1, 0, 0, 0.5f});  // leaves a tint behind
        renderer().DrawTextureRadial(*texture, {100, 100, 200, 200}, WHITE, c.fill);
        auto shot = Shot();
        auto lit = [&](int x, int y) { return At(shot, x, y) == (Pixel{255, 255, 255}); };
        EXPECT_EQ(lit(250, 150), c.topRight) << c.fill;
        EXPECT_EQ(lit(250, 250), c.bottomRight) << c.fill;
        EXPECT_EQ(lit(150, 250), c.bottomLeft) << c.fill;
        EXPECT_EQ(lit(150, 150), c.topLeft) << c.fill;
        EXPECT_EQ(lit(210, 110), c.justRightOfTop) << c.fill;
        EXPECT_EQ(lit(190, 110), c.justLeftOfTop) << c.fill;
        EXPECT_FALSE(lit(95, 200)) << c.fill;  // never outside the rectangle
    }
}

TEST_F(SdlRendererTest, TheCanvasTakesTheOutputsShapeAndFillsIt) {
    // The reference 1280x720 grows along one axis; one scale maps it onto every pixel.
    struct Case {
        int width, height;
        float scale, canvasWidth, canvasHeight;
    } cases[] = {
        {1280, 720, 1, 1280, 720},
        {800, 600, 0.625f, 1280, 960},         // 4:3: taller
        {800, 1280, 0.625f, 1280, 2048},       // portrait
        {1000, 300, 300 / 720.0f, 2400, 720},  // wider than 16:9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const backends::CanvasScaling scaling(c.width, c.height);
        EXPECT_FLOAT_EQ(scaling.Scale(), c.scale);
        EXPECT_NEAR(scaling.CanvasSize().x, c.canvasWidth, 0.01);
        EXPECT_NEAR(scaling.CanvasSize().y, c.canvasHeight, 0.01);

        Open(c.width, c.height);
        renderer().Clear(BLUE);
        renderer().FillRect({0, 0, scaling.CanvasSize().x, scaling.CanvasSize().y}, {1, 0, 0, 1});
        auto shot = Shot();
        // No bars: every corner and the middle are the canvas's.
        for (auto [x, y] : {std::pair{0, 0},
                            {c.width - 1, 0},
                            {0, c.height - 1},
                            {c.width - 1, c.height - 1},
                            {c.width / 2, c.height / 2}})
            EXPECT_EQ(At(shot, x, y), (Pixel{255, 0, 0})) << x << "," << y;
        engine::Vec2 corner = renderer().ToReference({float(c.width), float(c.height)});
        EXPECT_NEAR(corner.x, c.canvasWidth, 0.01);
        EXPECT_NEAR(corner.y, c.canvasHeight, 0.01);
    }
}

TEST_F(SdlRendererTest, LongTextShrinksThenWrapsThenEndsInAnEllipsis) {
    auto bundleRoot = folder / "bundle";
    std::filesystem::create_directories(bundleRoot);
    services::ResourceBundle bundle(bundleRoot);
    Open(1280, 720, &bundle);
    engine::World world(std::make_unique<engine::SimulatedClock>());
    const std::string name = "Twinkle Twinkle Little Star";
    struct Case {
        const char* what;
        engine::Rect box;
        bool shrunk, wrapped, shortened;
    } cases[] = {
        {"fits", {0, 0, 900, 80}, false, false, false},
        {"a little wide: shrinks", {0, 0, 380, 80}, true, false, false},
        {"too wide, two lines of room: wraps", {0, 0, 260, 80}, false, true, false},
        {"too wide, one line of room: ellipsis", {0, 0, 260, 40}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& object = world.CreateObject("Name");
        object.transform.anchorMin = object.transform.anchorMax = object.transform.pivot = {0, 0};
        object.transform.sizeDelta = {c.box.width, c.box.height};
        auto& text = object.AddComponent<gui::Text>();
        text.fontSize = 40;
        text.SetText(name);
        renderer().Clear(BLACK);
        gui::DrawWorld(world, renderer());
        EXPECT_GE(text.drawnFontSize(), gui::Text::MIN_FONT_SIZE);
        EXPECT_EQ(text.drawnFontSize() < 40, c.shrunk || c.wrapped || c.shortened);
        EXPECT_EQ(text.drawnFontSize() > gui::Text::MIN_FONT_SIZE, !c.wrapped && !c.shortened);
        if (c.shortened) {
            EXPECT_TRUE(text.drawnText().ends_with("\xE2\x80\xA6")) << text.drawnText();
            EXPECT_LT(text.drawnText().size(), name.size());
        } else {
            EXPECT_EQ(text.drawnText(), name);
        }
        world.Destroy(object);
    }
}

TEST_F(SdlRendererTest, ClipsNestAndPop) {
    Open(1280, 720);
    renderer().Clear(BLACK);
    renderer().PushClip({100, 100, 200, 200});
    renderer().PushClip({200, 0, 500, 500});  // the intersection: 200..300 x 100..300
    renderer().FillRect({0, 0, 1280, 720}, WHITE);
    renderer().PopClip();
    renderer().FillRect({0, 0, 1280, 720}, {1, 0, 0, 0.5f});
    renderer().PopClip();
    // Clips that do not overlap leave nothing to draw into.
    renderer().PushClip({700, 0, 100, 100});
    renderer().PushClip({900, 0, 100, 100});
    renderer().FillRect({0, 0, 1280, 720}, WHITE);
    renderer().FillRect({0, 0, 1280, 720}, WHITE, 8);
    renderer().PopClip();
    renderer().PopClip();
    renderer().FillRect({600, 600, 10, 10}, {0, 1, 0, 1});
    auto shot = Shot();
    // Half red over white and over black, to within rounding.
    EXPECT_EQ(At(shot, 250, 200).r, 255);
    EXPECT_NEAR(At(shot, 250, 200).g, 128, 1);
    EXPECT_NEAR(At(shot, 150, 200).r, 128, 1);
    EXPECT_EQ(At(shot, 150, 200).g, 0);
    EXPECT_EQ(At(shot, 350, 200), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(shot, 605, 605), (Pixel{0, 255, 0}));
    EXPECT_EQ(At(shot, 1100, 400), (Pixel{0, 0, 0}));
}

TEST_F(SdlRendererTest, RoundedRectLeavesCornersOut) {
    Open(1280, 720);
    renderer().Clear(BLACK);
    renderer().FillRect({100, 100, 200, 100}, WHITE, 40);
    auto shot = Shot();
    EXPECT_EQ(At(shot, 102, 102), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(shot, 297, 197), (Pixel{0, 0, 0}));
    EXPECT_EQ(At(shot, 200, 150), (Pixel{255, 255, 255}));
    EXPECT_EQ(At(shot, 200, 101), (Pixel{255, 255, 255}));  // straight edges stay full
    EXPECT_EQ(At(shot, 101, 150), (Pixel{255, 255, 255}));
}

// Every pixel whose centre lies well inside a rounded panel shows the panel's colour blended
// over what was there, once; every pixel well outside keeps it; a pixel on the edge does
// one or the other. Over a background of many colours, for shapes whose pieces meet in
// different ways, at output scales that leave the edges between pixels.
// An opaque picture whose every pixel differs from its neighbours: what a blend does to
// it shows in each channel.
gui::ImageData Pattern(int width, int height) {
    gui::ImageData pattern;
    pattern.width = width;
    pattern.height = height;
    pattern.pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pattern.pixels.get() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 5);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    }
    return pattern;
}

struct PanelCase {
    Rect rect;
    float radius;
    Color color;
};

TEST_F(SdlRendererTest, TranslucentPanelsBlendOnceOverAnyBackground) {
    const PanelCase cases[] = {
        {{20, 526, 1240, 176}, 44, {0.1f, 0.1f, 0.25f, 0.78f}},   // the player's control bar
        {{10.4f, 10.6f, 3, 2}, 1, {1, 0.5f, 0, 0.5f}},            // tiny
        {{100, 300, 300, 30}, 40, {0, 1, 0.5f, 0.6f}},            // a radius past half the height
        {{900.5f, 100, 31, 200}, 100, {0.9f, 0.2f, 0.7f, 0.3f}},  // a tall pill, odd width
        {{400.3f, 100.7f, 201.4f, 80.6f}, 20.5f, {0.2f, 0.6f, 1, 0.5f}},
        {{700, 300, 120, 90}, 30, {1, 1, 0.2f, 1}},           // opaque
        {{1100, 100, 60, 60}, 30, {0.3f, 0.9f, 0.9f, 0.7f}},  // a circle
        {{1100.5f, 200.5f, 61, 61}, 40, {0.3f, 0.9f, 0.9f, 0.7f}},
        {{1000, 420, 50, 50}, 0.4f, {1, 1, 1, 0.9f}},  // a radius that rounds to none
    };
    const gui::ImageData pattern = Pattern(1280, 720);
    for (const int width : {1280, 960}) {
        SCOPED_TRACE("output width " + std::to_string(width));
        Open(width, width * 9 / 16);
        auto background = renderer().CreateTexture(pattern);
        renderer().Clear(BLACK);
        renderer().DrawTexture(*background, {}, {0, 0, 1280, 720}, WHITE);
        const gui::ImageData before = Shot();
        for (const PanelCase& c : cases) renderer().FillRect(c.rect, c.color, c.radius);
        const gui::ImageData after = Shot();
        const backends::CanvasScaling scaling = window->renderer().Scaling();
        for (const PanelCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << "panel at " << c.rect.x << "," << c.rect.y);
            const Rect area = scaling.ToOutput(c.rect);
            const float radius = std::min({c.radius * scaling.Scale(), area.width / 2, area.height / 2});
            const float cx = area.x + area.width / 2, cy = area.y + area.height / 2;
            int wrong = 0;
            for (int y = int(area.y) - 2; y < int(area.y + area.height) + 3; ++y) {
                for (int x = int(area.x) - 2; x < int(area.x + area.width) + 3; ++x) {
                    // Signed distance of the pixel's centre from the panel's outline.
                    const float qx = std::abs(float(x) + 0.5f - cx) - (area.width / 2 - radius);
                    const float qy = std::abs(float(y) + 0.5f - cy) - (area.height / 2 - radius);
                    const float distance = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                                           std::min(std::max(qx, qy), 0.0f) - radius;
                    const Pixel under = At(before, x, y), shown = At(after, x, y);
                    const auto blend = [&](int back, float front) {
                        return front * 255 * c.color.a + float(back) * (1 - c.color.a);
                    };
                    const bool blended = std::abs(shown.r - blend(under.r, c.color.r)) <= 4 &&
                                         std::abs(shown.g - blend(under.g, c.color.g)) <= 4 &&
                                         std::abs(shown.b - blend(under.b, c.color.b)) <= 4;
                    const bool kept = shown == under;
                    const bool right = distance < -1.5f ? blended : distance > 1.5f ? kept : blended || kept;
                    if (!right && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << " at " << distance
                                      << " from the edge: " << shown << " over " << under;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A software output whose pixels are reachable blends the panels' plain bodies itself;
// drawn into a kept frame, SDL draws all of them. The two agree in every pixel: at alphas
// SDL treats specially and next to them, at fractional places and radii, at the output's
// edges and under a clip that cuts a panel.
TEST(SdlRendererOnOutputPixels, TranslucentPanelsLookAsSdlDrawsThem) {
    const PanelCase cases[] = {
        {{20, 526, 1240, 176}, 44, {0.1f, 0.1f, 0.25f, 0.78f}},  // the player's control bar
        {{100.3f, 40.7f, 301.4f, 90.6f}, 20.5f, {0.2f, 0.6f, 1, 128 / 255.0f}},
        {{500, 40, 200, 120}, 30, {1, 0.3f, 0, 1 / 255.0f}},
        {{750.5f, 40.5f, 81, 241}, 300, {0.9f, 0.2f, 0.7f, 254 / 255.0f}},  // a pill
        {{-30, 300, 200, 100}, 10, {0, 1, 0.5f, 0.6f}},                     // over the left edge
        {{1200, 650, 300, 200}, 50, {1, 1, 1, 0.3f}},                       // over the far corner
        {{300, 300, 180, 90}, 0, {0.4f, 0, 1, 0.5f}},                       // no corners
        {{900, 300, 100, 100}, 25, {1, 1, 0.2f, 1}},                        // opaque
    };
    const gui::ImageData pattern = Pattern(640, 360);
    const auto draw = [&](SDL_Surface* output, bool keepFrame) {
        backends::SdlRenderer renderer(SDL_CreateSoftwareRenderer(output), nullptr, keepFrame,
                                       keepFrame ? nullptr : output);
        auto background = renderer.CreateTexture(pattern);
        renderer.Clear(BLACK);
        renderer.DrawTexture(*background, {}, {0, 0, 1280, 720}, WHITE);
        for (const PanelCase& c : cases) renderer.FillRect(c.rect, c.color, c.radius);
        renderer.PushClip({130.5f, 420.2f, 401, 200.6f});
        renderer.FillRect({20, 400, 700, 300}, {0.5f, 0.9f, 0.1f, 0.7f}, 60);
        renderer.PopClip();
        renderer.Present();
    };
    SDL_Surface* straight = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_TRUE(straight && bySdl);
    draw(straight, false);
    draw(bySdl, true);
    int wrong = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            const auto at = [&](SDL_Surface* surface) {
                const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
                return Pixel{p[2], p[1], p[0]};
            };
            if (at(straight) != at(bySdl) && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << at(straight) << " where SDL draws "
                              << at(bySdl);
        }
    }
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(straight);
    SDL_FreeSurface(bySdl);
}

TEST(SdlRendererStreaming, VideoTexturesTakeTheOutputsLayoutWhereTheyCan) {
    // An output without alpha gets textures in its own format (copied out unconverted);
    // any other the RGBX bytes every renderer takes.
    const struct {
        Uint32 output;
        bool own;
    } cases[] = {{SDL_PIXELFORMAT_XRGB8888, true},  {SDL_PIXELFORMAT_XBGR8888, true},
                 {SDL_PIXELFORMAT_RGBX8888, true},  {SDL_PIXELFORMAT_BGRX8888, true},
                 {SDL_PIXELFORMAT_ARGB8888, false}, {SDL_PIXELFORMAT_RGB565, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetPixelFormatName(c.output));
        SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, c.output);
        ASSERT_TRUE(output);
        {
            backends::SdlRenderer renderer(SDL_CreateSoftwareRenderer(output), nullptr, false, output);
            // Red, green and blue where the layout asked for puts them; X is ignored: still opaque.
            auto texture = renderer.CreateStreamingTexture(
                4, 2,
                [](uint8_t* pixels, int width, int height, size_t stride, services::PixelLayout layout) {
                    using services::PixelLayout;
                    const int skip = layout == PixelLayout::XRGB || layout == PixelLayout::XBGR ? 1 : 0;
                    const bool rgb = layout == PixelLayout::RGBX || layout == PixelLayout::XRGB;
                    for (int y = 0; y < height; ++y) {
                        for (int x = 0; x < width; ++x) {
                            uint8_t* p = pixels + y * stride + x * 4;
                            p[0] = p[1] = p[2] = p[3] = 0;
                            p[skip + (rgb ? 0 : 2)] = 200, p[skip + 1] = 100, p[skip + (rgb ? 2 : 0)] = 50;
                        }
                    }
                    return true;
                });
            ASSERT_TRUE(texture);
            texture->NewPicture();
            Uint32 format = 0;
            SDL_QueryTexture(backends::AsSdlTexture(*texture)->Get(), &format, nullptr, nullptr, nullptr);
            EXPECT_EQ(format == c.output, c.own);
            renderer.Clear(BLACK);
            renderer.DrawTexture(*texture, {}, {0, 0, 1280, 720}, WHITE);
            renderer.Present();
            SDL_LockSurface(output);
            Uint8 r = 0, g = 0, b = 0;
            const auto* row = static_cast<const uint8_t*>(output->pixels) + 10 * output->pitch;
            Uint32 value = 0;
            std::memcpy(&value, row + 20 * output->format->BytesPerPixel, output->format->BytesPerPixel);
            SDL_GetRGB(value, output->format, &r, &g, &b);
            SDL_UnlockSurface(output);
            // RGB565 keeps only the upper bits.
            EXPECT_NEAR(r, 200, 8);
            EXPECT_NEAR(g, 100, 8);
            EXPECT_NEAR(b, 50, 8);
        }
        SDL_FreeSurface(output);
    }
}

TEST(SdlRendererStreaming, PictureGoesStraightIntoTheOutputAndAgainWhereItIsCut) {
    SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, 64, 36, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_TRUE(output);
    {
        backends::SdlRenderer renderer(SDL_CreateSoftwareRenderer(output), nullptr, false, output);
        // The source paints its picture red, and tells the sizes it was asked for.
        std::vector<std::pair<int, int>> asked;
        auto texture = renderer.CreateStreamingTexture(
            16, 9, [&](uint8_t* pixels, int width, int height, size_t stride, services::PixelLayout) {
                asked.emplace_back(width, height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) std::memcpy(pixels + y * stride + x * 4, "\0\0\xff\0", 4);
                return true;
            });
        ASSERT_TRUE(texture);
        const auto at = [&](int x, int y) {
            Uint8 r = 0, g = 0, b = 0;
            Uint32 value = 0;
            std::memcpy(&value, static_cast<const uint8_t*>(output->pixels) + y * output->pitch + x * 4, 4);
            SDL_GetRGB(value, output->format, &r, &g, &b);
            return Pixel{r, g, b};
        };
        const Pixel red{255, 0, 0};
        // Uncut: drawn once, straight at the size shown.
        texture->NewPicture();
        renderer.Clear(BLACK);
        renderer.DrawTexture(*texture, {}, {0, 0, 1280, 720}, WHITE);
        EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{64, 36}}));
        EXPECT_EQ(at(5, 5), red);
        EXPECT_EQ(at(60, 30), red);
        // Cut by a clip: the same picture is drawn again, into the texture, and copied.
        renderer.PushClip({0, 0, 640, 720});
        renderer.FillRect({0, 0, 1280, 720}, BLUE);
        renderer.DrawTexture(*texture, {}, {0, 0, 1280, 720}, WHITE);
        renderer.PopClip();
        EXPECT_EQ(asked.back(), (std::pair{16, 9}));
        EXPECT_EQ(at(5, 5), red);
        EXPECT_EQ(at(60, 30), red);
        // The texture holds it now: no more asking, whatever cuts it or tints it.
        renderer.DrawTexture(*texture, {}, {0, 0, 1280, 720}, Color{1, 1, 1, 0.5f});
        EXPECT_EQ(asked.size(), 2u);
        // The pictures after one drawn again go through the texture, where another redraw
        // costs a copy, until a few in a row were drawn only once.
        std::vector<int> widths;
        for (int i = 0; i < 10; ++i) {
            texture->NewPicture();
            renderer.DrawTexture(*texture, {}, {0, 0, 1280, 720}, WHITE);
            widths.push_back(asked.back().first);
        }
        EXPECT_EQ(widths, (std::vector<int>{16, 16, 16, 16, 16, 16, 16, 16, 64, 64}));
        // While the size it is shown at changes (a zoom) the pictures go through the texture,
        // and straight again once the size holds.
        widths.clear();
        for (float scale : {0.5f, 0.75f, 1.0f, 1.0f}) {
            texture->NewPicture();
            renderer.DrawTexture(*texture, {}, {0, 0, 1280 * scale, 720 * scale}, WHITE);
            widths.push_back(asked.back().first);
        }
        EXPECT_EQ(widths, (std::vector<int>{16, 16, 16, 64}));
        // Without savings every new picture goes through the texture.
        renderer.SetSavings(false);
        texture->NewPicture();
        renderer.DrawTexture(*texture, {}, {0, 0, 1280, 720}, WHITE);
        EXPECT_EQ(asked.back(), (std::pair{16, 9}));
        EXPECT_EQ(asked.size(), 17u);
    }
    SDL_FreeSurface(output);
}

TEST_F(SdlRendererTest, TextRendersWrapsAndFallsBack) {
    auto bundleRoot = folder / "bundle";
    std::filesystem::create_directories(bundleRoot);
    services::ResourceBundle bundle(bundleRoot);
    Open(1280, 720, &bundle);
    gui::TextStyle style;
    style.size = 40;
    style.color = WHITE;
    auto line = renderer().RenderText("Hello", style, 0);
    ASSERT_TRUE(line);
    EXPECT_GT(line->Width(), 40);
    EXPECT_GT(line->Height(), 30);

    auto wrapped = renderer().RenderText("one two three four five six", style, 150);
    EXPECT_LE(wrapped->Width(), 150);
    EXPECT_GE(wrapped->Height(), 2 * line->Height());
    EXPECT_EQ(renderer().RenderText("", style, 0)->Width(), 0);

    style.font = "fonts/missing";  // not in the bundle: the default font draws it
    style.bold = true;
    auto fallback = renderer().RenderText("Hello", style, 0);
    EXPECT_GT(fallback->Width(), 40);

    renderer().Clear(BLACK);
    renderer().DrawTexture(*line, {}, {100, 100, float(line->Width()), float(line->Height())}, WHITE);
    auto shot = Shot();
    int inside = 0, outside = 0;
    for (int y = 90; y < 100 + line->Height() + 10; ++y) {
        for (int x = 90; x < 100 + line->Width() + 10; ++x) {
            bool lit = At(shot, x, y).r > 128;
            bool within = x >= 100 && y >= 100 && x < 100 + line->Width() && y < 100 + line->Height();
            (within ? inside : outside) += lit;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(SdlRendererKeptFrame, PresentsTheFrameAndStillReadsItBack) {
    // As over a window: the frame is drawn into a texture and copied out by Present.
    SDL_Surface* output = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA32);
    support::TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    {
        backends::SdlRenderer renderer(SDL_CreateSoftwareRenderer(output), nullptr, true);
        for (Color fill : {WHITE, Color{1, 0, 0, 1}}) {  // the second frame reuses the texture
            renderer.Clear(BLACK);
            renderer.FillRect({0, 0, 640, 360}, fill);
            renderer.Present();
        }
        ASSERT_EQ(support::ErrorText(renderer.SaveScreenshot((folder / "shot.png").string())), "");
    }
    auto shot = gui::DecodeImageFile(folder / "shot.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 640);
    const uint8_t* kept = shot->pixels.get() + (100 * 640 + 100) * 4;
    EXPECT_EQ((Pixel{kept[0], kept[1], kept[2]}), (Pixel{255, 0, 0}));
    const uint8_t* shown = static_cast<const uint8_t*>(output->pixels) + 100 * output->pitch + 100 * 4;
    EXPECT_EQ((Pixel{shown[0], shown[1], shown[2]}), (Pixel{255, 0, 0}));
    const uint8_t* outside = static_cast<const uint8_t*>(output->pixels) + 350 * output->pitch + 630 * 4;
    EXPECT_EQ((Pixel{outside[0], outside[1], outside[2]}), (Pixel{0, 0, 0}));
    SDL_FreeSurface(output);
}

TEST(SdlRendererOnWindowPixels, AChangedAreaIsDrawnBeforeItIsShown) {
    // A software renderer drawing into a window's own pixels, as without a GPU; the
    // offscreen driver's window keeps them in memory where they can be read.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_TRUE(started) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 640, 360, 0);
    ASSERT_TRUE(window) << SDL_GetError();
    {
        SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_TRUE(software) << SDL_GetError();
        backends::SdlRenderer renderer(software, nullptr);
        renderer.Clear(BLACK);
        renderer.FillRect({0, 0, 1280, 720}, WHITE);
        renderer.Present();
        // The top left quarter of the canvas changes.
        renderer.PushClip({0, 0, 640, 360});
        renderer.FillRect({0, 0, 1280, 720}, BLUE);
        renderer.PopClip();
        renderer.PresentChanged({{0, 0, 640, 360}});
        const SDL_Surface* pixels = SDL_GetWindowSurface(window);
        ASSERT_TRUE(pixels);
        const auto at = [&](int x, int y) {
            Uint32 value = 0;
            std::memcpy(&value, static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4, 4);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, pixels->format, &r, &g, &b);
            return Pixel{r, g, b};
        };
        EXPECT_EQ(at(100, 100), (Pixel{0, 0, 255}));
        EXPECT_EQ(at(500, 300), (Pixel{255, 255, 255}));
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A software output draws a picture shown at one size from its copy at that size, and lets
// the picture's own pixels go while it can have them again; another size has them again.
TEST_F(SdlRendererTest, APictureKeptAtItsShownSizeLetsItsPixelsGoUntilDrawnOtherwise) {
    Open(1280, 720);
    int asked = 0;
    auto texture = renderer().CreateTexture(Quadrants(8), [&] {
        ++asked;
        return std::optional<gui::ImageData>(Quadrants(8));
    });
    ASSERT_TRUE(texture);
    const auto& sdl = dynamic_cast<const backends::SdlTexture&>(*texture);
    const auto drawAt = [&](Rect target, float degrees = 0) {
        renderer().Clear(BLACK);
        renderer().DrawTexture(*texture, {}, target, WHITE, degrees);
    };
    // The picture's four colours where `target` put them.
    const auto expectQuadrants = [&](Rect target) {
        const gui::ImageData shot = Shot();
        const int left = int(target.x + target.width / 4), right = int(target.x + target.width * 3 / 4);
        const int top = int(target.y + target.height / 4), bottom = int(target.y + target.height * 3 / 4);
        EXPECT_EQ(At(shot, left, top), (Pixel{255, 0, 0}));
        EXPECT_EQ(At(shot, right, top), (Pixel{0, 255, 0}));
        EXPECT_EQ(At(shot, left, bottom), (Pixel{0, 0, 255}));
        EXPECT_EQ(At(shot, right, bottom), (Pixel{255, 255, 255}));
    };
    const Rect large{100, 100, 200, 200}, small{400, 100, 100, 100}, other{600, 100, 60, 60};
    for (int i = 0; i < 4; ++i) drawAt(large);
    EXPECT_EQ(sdl.Get(), nullptr) << "the copy at the shown size is what is drawn";
    expectQuadrants(large);
    EXPECT_EQ(asked, 0);

    drawAt(small);
    EXPECT_EQ(asked, 1);
    expectQuadrants(small);
    for (int i = 0; i < 4; ++i) drawAt(small);
    EXPECT_EQ(sdl.Get(), nullptr) << "a second copy beside the first lets the pixels go again";
    drawAt(large);
    expectQuadrants(large);
    drawAt(small, 90);  // a turned draw needs the pixels themselves
    EXPECT_EQ(asked, 2);

    // A third size in use makes the copies make way for each other: the pixels stay.
    for (int i = 0; i < 4; ++i) drawAt(other);
    drawAt(large);
    for (int i = 0; i < 4; ++i) drawAt(small);
    EXPECT_NE(sdl.Get(), nullptr);
    EXPECT_EQ(asked, 2);
}

TEST_F(SdlRendererTest, APictureThatCannotBeHadAgainIsDrawnOnlyFromItsCopies) {
    Open(1280, 720);
    int asked = 0;
    auto texture = renderer().CreateTexture(Solid(8), [&] {
        ++asked;
        return std::optional<gui::ImageData>();
    });
    for (int i = 0; i < 4; ++i) renderer().DrawTexture(*texture, {}, {100, 100, 200, 200}, WHITE);
    for (int i = 0; i < 2; ++i) {
        renderer().Clear(BLACK);
        renderer().DrawTexture(*texture, {}, {100, 100, 200, 200}, WHITE);
        renderer().DrawTexture(*texture, {}, {400, 100, 100, 100}, WHITE);
    }
    const gui::ImageData shot = Shot();
    EXPECT_EQ(At(shot, 200, 200), (Pixel{255, 255, 255}));
    EXPECT_EQ(At(shot, 450, 150), (Pixel{0, 0, 0}));
    EXPECT_EQ(asked, 1) << "a picture that could not be had is not asked for every draw";

    // Without a way to have them again, the pixels stay beside the copy.
    auto kept = renderer().CreateTexture(Solid(8));
    for (int i = 0; i < 4; ++i) renderer().DrawTexture(*kept, {}, {100, 100, 200, 200}, WHITE);
    EXPECT_NE(dynamic_cast<const backends::SdlTexture&>(*kept).Get(), nullptr);
}

TEST_F(SdlRendererTest, TextureMayOutliveItsRenderer) {
    Open(64, 64);
    auto texture = renderer().CreateTexture(Solid(4));
    const auto& sdlTexture = dynamic_cast<const backends::SdlTexture&>(*texture);
    ASSERT_NE(sdlTexture.Get(), nullptr);
    window.reset();
    // SDL freed the texture with its renderer: it reads as gone, and its destructor must not
    // free it again (which the sanitizer builds would report).
    EXPECT_EQ(sdlTexture.Get(), nullptr);
    EXPECT_EQ(texture->Width(), 4);
    texture.reset();
}

TEST_F(SdlRendererTest, RefusesEmptyImagesAndUnwritableScreenshots) {
    Open(64, 64);
    EXPECT_FALSE(renderer().CreateTexture(gui::ImageData{}));
    EXPECT_FALSE(renderer().CreateStreamingTexture(0, 10, nullptr));
    EXPECT_FALSE(renderer().SaveScreenshot((folder / "no/such/folder/shot.png").string()));
}

// A screenshot replaces only a new or regular file: a name that is a link, a device, a
// pipe, a folder or a file of /proc is refused and left as it was.
TEST_F(SdlRendererTest, ScreenshotsGoOnlyToNewOrRegularFiles) {
    Open(64, 64);
    renderer().Clear(WHITE);
    renderer().Present();
    const auto other = folder / "other.txt";
    support::clips::WriteBytes(other, "keep");
    std::filesystem::create_symlink(other, folder / "link.png");
    std::filesystem::create_symlink(folder / "nowhere.png", folder / "dangling.png");
    std::filesystem::create_directory(folder / "folder.png");
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    support::clips::WriteBytes(folder / "old.png", "old");
    const struct {
        std::filesystem::path path;
        bool written;
    } cases[] = {
        {folder / "new.png", true},       {folder / "old.png", true},     {folder / "link.png", false},
        {folder / "dangling.png", false}, {folder / "folder.png", false}, {folder / "pipe.png", false},
        {"/proc/self/mem", false},        {"/dev/null", false},           {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto saved = renderer().SaveScreenshot(c.path.string());
        EXPECT_EQ(saved.has_value(), c.written) << support::ErrorText(saved);
        if (c.written) {
            EXPECT_TRUE(gui::DecodeImageFile(c.path));
        }
    }
    EXPECT_EQ(support::ReadWholeFile(other), "keep");
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere.png"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.png"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.png"));
}

}  // namespace
