/*
 * Checks how the painter saves work: it skips a frame that would look the same, redraws just the
 * rectangles that changed and leaves out what opaque draws hide. The scene tests run a frame and
 * then call Paint, whose result tells whether anything was drawn. The painter compares with the
 * picture it painted before, so a first Paint often serves as the base for the next one. The
 * occlusion test uses no scene and hands lists of commands straight to HiddenCommands and
 * CoversCanvas.
 */
#include "platform/ui/FramePainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "RecordingRenderer.h"
#include "UiTestHelpers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Occlusion.h"
#include "platform/ui/Text.h"
#include "support/PlatformFixture.h"

namespace {

using testing_ui::ImageBox;
using testing_ui::RecordingRenderer;

// Each call makes a new sprite object, so swapping one in has to count as a change although the
// pixels are alike.
gui::SpritePtr Pixel(const char* name) {
    gui::ImageData image;
    image.width = image.height = 1;
    image.pixels = std::make_unique<uint8_t[]>(4);
    return std::make_shared<gui::Sprite>(name, std::move(image));
}

class FramePainterTest : public support::PlatformTest {
protected:
    FramePainterTest() {
        backdrop.panelColor = engine::Color{0.2f, 0.4f, 0.8f, 1};
        card.sprite = Pixel("a");
        ring.sprite = Pixel("ring");
        ring.radialFill = true;
        ring.fillAmount = 0.5f;
        label.SetText("Twinkle");
    }
    bool Paint() {
        renderer.calls.clear();
        return painter.Paint(world(), {0, 0, 0, 1});
    }

    RecordingRenderer renderer;
    // Built from the renderer, which therefore has to be declared first.
    gui::FramePainter painter{renderer};
    // The backdrop is opaque and covers the whole canvas. The other three lie on it without
    // overlapping, so a change to one leaves the places of the others alone.
    gui::Image& backdrop = ImageBox(world(), "Backdrop", {0, 0, 1280, 720});
    gui::Image& card = ImageBox(world(), "Card", {100, 100, 200, 150});
    gui::Image& ring = ImageBox(world(), "Ring", {400, 100, 80, 80});
    gui::Text& label = testing_ui::Box(world(), "Label", {100, 300, 300, 40}).AddComponent<gui::Text>();
};

TEST_F(FramePainterTest, AFrameIsDrawnOnlyWhenSomethingVisibleChanged) {
    // Nothing is put back between rounds, so the changes add up. Disabling the label and
    // deactivating the card come last because neither could show a further change afterwards.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"transform", [&] { card.gameObject().transform.anchoredPosition.x += 1; }},
        {"scale",
         [&] {
             card.gameObject().transform.localScale = {0.5f, 0.5f, 1};
         }},
        {"sprite", [&] { card.sprite = Pixel("b"); }},
        {"colour", [&] { card.color.a = 0.5f; }},
        {"fill", [&] { ring.fillAmount = 0.75f; }},
        {"text", [&] { label.SetText("Humpty"); }},
        {"enabled", [&] { label.SetEnabled(false); }},
        {"activity", [&] { card.gameObject().SetActive(false); }},
    };
    for (const auto& [what, change] : changes) {
        // This first frame and Paint take in whatever the round before left behind, so that the
        // second pair really has nothing new to draw.
        world().RunFrame();
        Paint();
        world().RunFrame();
        EXPECT_FALSE(Paint()) << what << ": an unchanged frame was drawn";
        EXPECT_TRUE(renderer.calls.empty()) << what;
        change();
        world().RunFrame();
        EXPECT_TRUE(Paint()) << what << ": the change was not drawn";
    }
    // No frame is run and the scene stays as it was: Invalidate alone has to bring about the
    // drawing.
    painter.Invalidate();
    EXPECT_TRUE(Paint()) << "a lost picture is drawn again";
}

TEST_F(FramePainterTest, AFewChangedDrawsAreRedrawnInsideWhatTheyCover) {
    world().RunFrame();
    Paint();
    card.sprite = Pixel("b");  // a thumbnail steps its animation
    world().RunFrame();
    ASSERT_TRUE(Paint());
    const std::vector<std::string> kinds = renderer.Kinds();
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.front(), "push");
    EXPECT_EQ(renderer.calls.front().rect, (engine::Rect{100, 100, 200, 150})) << "only the card's place";
    EXPECT_EQ(kinds[1], "fill") << "cleared first";
    EXPECT_EQ(kinds.back(), "pop");
    // The output may show just what was redrawn.
    EXPECT_EQ(renderer.presents.back(), (std::vector<engine::Rect>{{100, 100, 200, 150}}));

    // The old place must lose the card and the new one gain it; each gets a clip and a presented
    // rectangle of its own.
    card.gameObject().transform.anchoredPosition = {700, 400};  // moved: both places
    world().RunFrame();
    ASSERT_TRUE(Paint());
    const std::vector<std::string> moved = renderer.Kinds();
    EXPECT_EQ(std::count(moved.begin(), moved.end(), "push"), 2);
    EXPECT_EQ(renderer.presents.back().size(), 2u);

    backdrop.panelColor->r = 1;  // the whole canvas changed: one whole frame
    world().RunFrame();
    ASSERT_TRUE(Paint());
    EXPECT_EQ(renderer.Kinds().front(), "fill");
    // Backdrop, card, ring and label, with no push or pop around them.
    EXPECT_EQ(renderer.calls.size(), 4u);
    // An empty list stands for the whole output, not for nothing to show.
    EXPECT_TRUE(renderer.presents.back().empty()) << "presented whole";
}

TEST_F(FramePainterTest, WithoutSavingsEveryFrameIsDrawnInFull) {
    painter.SetSavings(false);
    auto& cover = ImageBox(world(), "Cover", {0, 0, 1280, 720});
    cover.panelColor = engine::Color{1, 1, 1, 1};
    // The scene stays the same from round to round, so with savings on, the second and third Paint
    // would return false.
    for (int i = 0; i < 3; ++i) {
        world().RunFrame();
        EXPECT_TRUE(Paint());
        EXPECT_EQ(renderer.Kinds().front(), "fill") << "the hidden backdrop is drawn too";
        // The four elements of the fixture and the cover, none left out although the cover hides
        // the others.
        EXPECT_EQ(renderer.calls.size(), 5u);
    }
}

TEST_F(FramePainterTest, WhatAnOpaqueCoverHidesIsNotDrawn) {
    auto& cover = ImageBox(world(), "Cover", {0, 0, 1280, 720});
    cover.panelColor = engine::Color{1, 1, 1, 1};
    world().RunFrame();
    ASSERT_TRUE(Paint());
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].rect, (engine::Rect{0, 0, 1280, 720}));
    EXPECT_EQ(renderer.coveredFrames, 1) << "nothing filled under the cover";

    cover.panelColor->a = 0.9f;  // what shows through must be drawn
    world().RunFrame();
    ASSERT_TRUE(Paint());
    // The fixture's four draws are back under the cover, which makes five.
    EXPECT_EQ(renderer.calls.size(), 5u);
    EXPECT_EQ(renderer.clears, 0) << "the backdrop still covers the canvas";

    // Only the translucent cover still spans the canvas, so nothing opaque lies at the bottom and
    // the frame needs a clear.
    backdrop.gameObject().SetActive(false);
    world().RunFrame();
    ASSERT_TRUE(Paint());
    EXPECT_EQ(renderer.clears, 1);
}

// Commands built by hand: what each case hides, drawn in order.
TEST(OcclusionTest, OnlyWhatLaterOpaqueDrawsCoverCompletelyIsHidden) {
    using Kind = gui::DrawCommand::Kind;
    // By default an opaque fill with square corners, the kind that can hide others; the cases
    // lower alpha or set a radius to take that power away.
    const auto fill = [](engine::Rect r, float alpha = 1, float radius = 0) {
        return gui::DrawCommand{Kind::Fill, nullptr, 0, {}, r, {1, 1, 1, alpha}, radius};
    };
    const auto clip = [](engine::Rect r) {
        return gui::DrawCommand{Kind::PushClip, nullptr, 0, {}, r, {}, 0};
    };
    const gui::DrawCommand pop{Kind::PopClip, nullptr, 0, {}, {}, {}, 0};
    const engine::Rect full{0, 0, 1280, 720}, card{100, 100, 200, 100};
    struct Case {
        const char* what;
        std::vector<gui::DrawCommand> commands;
        // One flag for each command in order, with the pushes and pops counted too.
        std::vector<bool> hidden;
    };
    // Inside the canvas a cover needs a margin: a fill one pixel within the card is hidden, one of
    // the card's own size is not. Likewise, halves overlapping from 638 to 642 hide what is below
    // them, while halves that only meet at 640 do not. At the canvas's own edge no margin is
    // needed, as one full fill hides another. A clip cuts a cover down to the clipped part.
    const Case cases[] = {
        {"under a full cover", {fill(full), fill(card), fill(full)}, {true, true, false}},
        {"under a translucent cover", {fill(full), fill(full, 0.5f)}, {false, false}},
        {"under a rounded cover", {fill(card), fill(card, 1, 8)}, {false, false}},
        {"above the cover", {fill(full), fill(card)}, {false, false}},
        {"under two overlapping halves",
         {fill(full), fill({0, 0, 642, 720}), fill({638, 0, 642, 720})},
         {true, false, false}},
        {"under two halves that only meet",
         {fill(full), fill({0, 0, 640, 720}), fill({640, 0, 640, 720})},
         {false, false, false}},
        {"inside a cover's inner edge", {fill({101, 101, 198, 98}), fill(card)}, {true, false}},
        {"at a cover's edge", {fill(card), fill(card)}, {false, false}},
        {"outside its clip", {clip({0, 0, 50, 50}), fill(card), pop}, {false, true, false}},
        {"a cover cut by its clip", {fill(full), clip(card), fill(full), pop}, {false, false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(gui::HiddenCommands(c.commands), c.hidden) << c.what;

    const std::pair<const char*, std::vector<gui::DrawCommand>> covers[] = {
        {"a full opaque fill", {fill(card), fill({-1, 0, 1290, 720})}},
    };
    for (const auto& [what, commands] : covers) EXPECT_TRUE(gui::CoversCanvas(commands)) << what;
    // A single missing row is enough to fail, while reaching beyond the canvas, as in the list
    // above, does no harm. A fill inside a clip does not count even where the clip is as large as
    // the canvas.
    const std::pair<const char*, std::vector<gui::DrawCommand>> leaves[] = {
        {"a translucent fill", {fill(full, 0.5f)}},
        {"a fill a pixel short", {fill({0, 0, 1280, 719})}},
        {"a full fill inside a clip", {clip(full), fill(full), pop}},
        {"a rounded fill", {fill(full, 1, 8)}},
    };
    for (const auto& [what, commands] : leaves) EXPECT_FALSE(gui::CoversCanvas(commands)) << what;
}

}  // namespace
