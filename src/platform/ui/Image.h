// Draws a sprite into the object's rectangle, tinted by `color`; optionally only the
// part swept clockwise from the top by `fillAmount` (a progress ring), and optionally
// over a flat rounded panel. An image without a sprite draws only its panel (if any) but
// still catches rays. Disabling the component hides it.
#pragma once

#include <optional>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace gui {

class Image : public Graphic {
public:
    SpritePtr sprite;
    // Drawn instead of `sprite` where the layout is mirrored right to left: an arrow that
    // points the other way there. Null: the sprite shows either way.
    SpritePtr mirroredSprite;
    bool radialFill = false;
    float fillAmount = 1.0f;  // 0..1, used when radialFill is set
    // Keeps the sprite's proportions, centred in the rectangle.
    bool preserveAspect = false;
    // Fills the rectangle keeping the sprite's proportions, cutting off what overflows
    // (a backdrop for a window of any shape).
    bool cover = false;
    // A flat rounded rectangle drawn under the sprite, for bright panels.
    std::optional<engine::Color> panelColor;
    float cornerRadius = 0;

    void Draw(const DrawContext& context) override;
    void Describe(nlohmann::json& out) const override;
};

}  // namespace gui
