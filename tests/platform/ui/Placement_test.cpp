/*
 * Checks how a RectTransform becomes a rectangle on the 1280x720 canvas and how a fitter changes
 * an object's size. The table test places single transforms straight under a root placement, with
 * no world. The other tests build parent and child objects in a fixture world and read the result
 * through PlacementOf, which takes the parent's own transform into account. Expected values are
 * compared exactly, so the cases use numbers that work out whole.
 */
#include "platform/ui/Placement.h"

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/ui/RatioFitter.h"
#include "support/PlatformFixture.h"

namespace {

struct PlacementCase {
    const char* what;
    engine::RectTransform transform;
    engine::Rect expected;  // canvas rect, parent = the 1280x720 canvas
};

// The scale goes to x and y alike while z stays 1, so a case can shrink an object but not distort
// it.
engine::RectTransform Make(engine::Vec2 aMin, engine::Vec2 aMax, engine::Vec2 pivot, engine::Vec2 pos,
                           engine::Vec2 size, float scale = 1) {
    engine::RectTransform t;
    t.anchorMin = aMin;
    t.anchorMax = aMax;
    t.pivot = pivot;
    t.anchoredPosition = pos;
    t.sizeDelta = size;
    t.localScale = {scale, scale, 1};
    return t;
}

// Stretched anchors add sizeDelta to the span between them: 1280 - 40 = 1240 by 720 - 20 = 700,
// centred on (640,360), which puts the corner at (20,10). Half scale turns 100 into 50 about the
// centre pivot, so x is 640 - 25 = 615.
TEST(Placement, AnchorsPivotAndScaleOnTheCanvas) {
    const PlacementCase cases[] = {
        {"centred", Make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}), {590, 335, 100, 50}},
        {"top-left pivot", Make({0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}), {10, 20, 100, 50}},
        {"bottom-right anchor", Make({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}), {1170, 660, 100, 50}},
        {"stretched with margins", Make({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}), {20, 10, 1240, 700}},
        {"half scale about the pivot",
         Make({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, .5f),
         {615, 335, 50, 50}},
        {"zero scale collapses to the pivot",
         Make({0, 0}, {0, 0}, {0, 0}, {40, 40}, {100, 100}, 0),
         {40, 40, 0, 0}},
    };
    for (const auto& c : cases) {
        gui::Placement p = gui::ChildPlacement(gui::RootPlacement({1280, 720}), c.transform);
        EXPECT_EQ(p.CanvasRect(), c.expected) << c.what;
    }
}

TEST(Placement, ParentScaleCarriesIntoChildrenAndPointsMapBack) {
    support::PlatformFixture fixture;
    auto& world = fixture.world();
    auto& parent = world.CreateObject("Parent");
    parent.transform = Make({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}, 2);
    auto& child = world.CreateObject("Child", &parent);
    // The child's size is in the parent's units, so the parent's scale of 2 makes its 50 units 100
    // on the canvas.
    child.transform = Make({1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});

    gui::Placement p = gui::PlacementOf(child);
    // The parent doubles from its top-left corner (100,100) to 400x400; the child fills its
    // bottom-right 100x100.
    EXPECT_EQ(p.CanvasRect(), (engine::Rect{400, 400, 100, 100}));
    engine::Vec2 local = p.ToLocal({450, 450});
    EXPECT_EQ(p.ToCanvas(local), (engine::Vec2{450, 450}));
}

// With a ratio of 2 (width over height), width 200 gives height 100 and height 50 gives width 100.
// In the 400x300 parent, fitting is limited by the width, 400x200, and covering by the height,
// 600x300.
TEST(RatioFitter, OneSideFollowsTheOtherOrTheParentIsFittedOrCovered) {
    support::PlatformFixture fixture;
    auto& parent = fixture.world().CreateObject("Parent");
    parent.transform.sizeDelta = {400, 300};
    using Mode = gui::RatioFitter::AspectMode;
    const struct {
        Mode mode;
        engine::Vec2 expected;
    } cases[] = {
        {Mode::WidthControlsHeight, {200, 100}},
        {Mode::HeightControlsWidth, {100, 50}},
        {Mode::FitInParent, {400, 200}},
        {Mode::EnvelopeParent, {600, 300}},
    };
    for (const auto& c : cases) {
        auto& child = fixture.world().CreateObject("Child", &parent);
        child.transform.sizeDelta = {200, 50};
        auto& fitter = child.AddComponent<gui::RatioFitter>();
        fitter.aspectRatio = 2;
        fitter.aspectMode = c.mode;
        // The frame gives the fitter its chance to resize the child; the rectangle is read after
        // it.
        fixture.RunFrames(1);
        engine::Rect rect = gui::PlacementOf(child).CanvasRect();
        EXPECT_EQ((engine::Vec2{rect.width, rect.height}), c.expected) << static_cast<int>(c.mode);
        fixture.world().Destroy(child);
    }
}

}  // namespace
