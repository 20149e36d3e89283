// The draw pass through the real SDL renderer on an offscreen surface, read back from a
// screenshot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestHelpers.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/ProceduralShapes.h"
#include "support/ErrorText.h"
#include "support/PlatformFixture.h"

namespace {

using testing_ui::ImageBox;

struct Rgb {
    int r, g, b;
};

// Pixels lie row by row, four bytes each, so the pixel at x, y starts at (y * width + x) * 4; the
// fourth byte is dropped. Nothing checks the range, so x and y must lie inside the image.
Rgb PixelAt(const gui::ImageData& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Each channel may be off by up to 15.
MATCHER_P3(IsRgb, r, g, b, "") {
    return std::abs(arg.r - r) < 16 && std::abs(arg.g - g) < 16 && std::abs(arg.b - b) < 16;
}

TEST(Picture, PanelsRadialFillMaskAndHiddenCanvasOnTheOffscreenRenderer) {
    support::PlatformFixture fixture;
    auto& world = fixture.world();
    auto created = backends::SdlWindow::Create({"test", true, 1280, 720, nullptr});
    ASSERT_TRUE(created) << created.error().message;
    gui::Renderer& renderer = (*created)->renderer();

    auto& panel = ImageBox(world, "Panel", {100, 100, 200, 200});
    panel.panelColor = engine::Color{1, 0, 0, 1};
    panel.cornerRadius = 60;

    // Three boxes share this sprite, and a box's color tints it: the ring comes out green and Big
    // blue.
    auto white = std::make_shared<gui::Sprite>("white", gui::MakeSolidImage(8, 8));
    auto& ring = ImageBox(world, "Ring", {400, 100, 200, 200});
    ring.sprite = white;
    ring.color = {0, 1, 0, 1};
    ring.radialFill = true;
    ring.fillAmount = 0.5f;  // the right half, swept clockwise from the top

    auto& mask = testing_ui::Box(world, "Mask", {700, 100, 100, 100});
    mask.AddComponent<gui::RectMask>();
    // Placed relative to the mask, this box covers 600 to 1000 across and 0 to 400 down, so it
    // sticks out of the mask on every side.
    auto& big = ImageBox(world, "Big", {-100, -100, 400, 400}, &mask);
    big.sprite = white;
    big.color = {0, 0, 1, 1};

    auto& hidden = world.CreateObject("Hidden");
    hidden.transform.Stretch();
    hidden.AddComponent<gui::Canvas>().SetEnabled(false);
    // This would paint the whole screen white, so the black pixels checked below also show that it
    // was not drawn.
    ImageBox(world, "Cover", {0, 0, 1280, 720}, &hidden).sprite = white;

    renderer.Clear({0, 0, 0, 1});
    gui::DrawWorld(world, renderer);
    renderer.Present();
    std::string path = (fixture.dataFolder() / "shot.png").string();
    ASSERT_EQ(support::ErrorText(renderer.SaveScreenshot(path)), "");
    auto shot = gui::DecodeImageFile(path);
    ASSERT_TRUE(shot);

    EXPECT_THAT(PixelAt(*shot, 200, 200), IsRgb(255, 0, 0));
    // The corner's arc is centred on 160, 160 with radius 60; this point is about 81 away from it.
    EXPECT_THAT(PixelAt(*shot, 103, 103), IsRgb(0, 0, 0));  // rounded away
    // The ring's middle is at x = 500, so 560 falls in the filled half and 440 in the empty one.
    EXPECT_THAT(PixelAt(*shot, 560, 200), IsRgb(0, 255, 0));
    EXPECT_THAT(PixelAt(*shot, 440, 200), IsRgb(0, 0, 0));
    EXPECT_THAT(PixelAt(*shot, 750, 150), IsRgb(0, 0, 255));
    EXPECT_THAT(PixelAt(*shot, 690, 150), IsRgb(0, 0, 0));   // outside the mask
    EXPECT_THAT(PixelAt(*shot, 1000, 600), IsRgb(0, 0, 0));  // the disabled canvas is not drawn
}

}  // namespace
