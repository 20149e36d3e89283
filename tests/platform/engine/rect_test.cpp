/*
 * Checks the on-screen rectangle computed for a scene object from its anchors, pivot, position,
 * size and scale. Objects without a parent are laid out in a 1280 by 720 area with y growing
 * downwards, and a child is laid out in its parent's rectangle. The expected numbers are worked
 * out by hand from these two facts.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace engine_test {
namespace {

using engine::Rect;
using engine::RectTransform;

TEST_F(EngineTest, WorldRectFollowsAnchorsPivotAndScale) {
    struct Case {
        const char* what;
        RectTransform transform;
        Rect expected;
    };
    RectTransform topLeft;
    topLeft.anchorMin = topLeft.anchorMax = topLeft.pivot = {0, 0};
    topLeft.anchoredPosition = {10, 20};
    topLeft.sizeDelta = {100, 50};
    RectTransform stretched;
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    stretched.sizeDelta = {-40, -20};  // 20 px in from each side, 10 px from top and bottom
    // Anchors and pivot keep their defaults, the centre: 100 * 2 by 100 * 0.5 around 640,360
    // starts at 540,335.
    RectTransform scaled;
    scaled.sizeDelta = {100, 100};
    scaled.localScale = {2, 0.5f, 1};
    RectTransform bottomRight;
    bottomRight.anchorMin = bottomRight.anchorMax = bottomRight.pivot = {1, 1};
    bottomRight.anchoredPosition = {-10, -10};
    bottomRight.sizeDelta = {50, 50};
    // The negative scale flips the box to the left of its pivot at x = 640, and the expected
    // rectangle still has a positive width: 540 .. 640.
    RectTransform mirrored;
    mirrored.pivot = {0, 0.5f};
    mirrored.sizeDelta = {100, 20};
    mirrored.localScale = {-1, 1, 1};

    const Case cases[] = {
        {"top left", topLeft, {10, 20, 100, 50}},
        {"stretched", stretched, {20, 10, 1240, 700}},
        {"scaled about the centre", scaled, {540, 335, 200, 50}},
        {"bottom right", bottomRight, {1220, 660, 50, 50}},
        {"mirrored about its left edge", mirrored, {540, 350, 100, 20}},
    };
    for (const Case& c : cases) {
        engine::SceneObject& object = world.CreateObject(c.what);
        object.transform = c.transform;
        EXPECT_EQ(engine::WorldRect(object), c.expected) << c.what;
    }
}

TEST_F(EngineTest, WorldRectAccumulatesParentScale) {
    engine::SceneObject& panel = world.CreateObject("Panel");
    panel.transform.sizeDelta = {400, 200};  // centred: 440,260 .. 840,460
    panel.transform.localScale = {0.5f, 0.5f, 1};
    engine::SceneObject& button = world.CreateObject("Button", &panel);
    button.transform.anchorMin = button.transform.anchorMax = button.transform.pivot = {0, 0};
    // The offset is in the panel's unscaled units, so it is halved too: 540 + 40 * 0.5 = 560 and
    // 310 + 20 * 0.5 = 320.
    button.transform.anchoredPosition = {40, 20};
    button.transform.sizeDelta = {80, 40};
    // The panel shrinks about its centre to 540,310 .. 740,410; the button sits inside.
    EXPECT_EQ(engine::WorldRect(panel), (Rect{540, 310, 200, 100}));
    EXPECT_EQ(engine::WorldRect(button), (Rect{560, 320, 40, 20}));
    EXPECT_EQ(engine::WorldScale(button), (engine::Vec2{0.5f, 0.5f}));
}

}  // namespace
}  // namespace engine_test
