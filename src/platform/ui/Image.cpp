/*
 * Paints back to front, first the panel and then the sprite, both faded by the state tint and
 * inherited alpha. The sprite's proportions are kept either by shrinking the target rectangle
 * (preserveAspect) or by cropping the source (cover); preserveAspect wins when both are set. With
 * neither, the sprite is stretched over the rectangle.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace gui {

void Image::Draw(const DrawContext& context) {
    engine::Rect rect = context.placement.CanvasRect();
    if (panelColor) {
        float radius = cornerRadius * std::min(context.placement.scale.x, context.placement.scale.y);
        context.renderer.FillRect(rect, Faded(*panelColor, context.alpha), std::max(0.0f, radius));
    }
    const SpritePtr& shown = context.placement.mirrored && mirroredSprite ? mirroredSprite : sprite;
    if (!shown) return;
    const Sprite& picture = *shown;
    const Texture* texture = picture.GetTexture(context.renderer);
    if (!texture) return;
    if (preserveAspect && picture.Width() > 0 && picture.Height() > 0) {
        float fit = std::min(rect.width / picture.Width(), rect.height / picture.Height());
        float w = picture.Width() * fit, h = picture.Height() * fit;
        rect = {rect.x + (rect.width - w) / 2, rect.y + (rect.height - h) / 2, w, h};
    }
    engine::Rect source;  // empty: the whole sprite
    if (cover && !preserveAspect && picture.Width() > 0 && picture.Height() > 0 && rect.width > 0 &&
        rect.height > 0) {
        const float w = float(picture.Width()), h = float(picture.Height());
        // The smaller ratio keeps the crop inside the sprite: 400 by 200 shown in 100 by 100 gives
        // min(4, 2) = 2, so the middle 200 by 200 is used, starting at x = 100.
        const float keep = std::min(w / rect.width, h / rect.height);  // sprite pixels per canvas pixel
        const float sw = rect.width * keep, sh = rect.height * keep;
        source = {(w - sw) / 2, (h - sh) / 2, sw, sh};
    }
    engine::Color tint = Faded(color, context.alpha);
    // The radial call takes no source rectangle, so a crop computed for cover applies only to the
    // plain draw.
    if (radialFill)
        context.renderer.DrawTextureRadial(*texture, rect, tint, std::clamp(fillAmount, 0.0f, 1.0f));
    else
        context.renderer.DrawTexture(*texture, source, rect, tint);
}

void Image::Describe(nlohmann::json& out) const {
    out["sprite"] = sprite ? sprite->Name() : "";
    out["enabled"] = enabled();
    out["color"] = {color.r, color.g, color.b, color.a};
    if (radialFill) out["fillAmount"] = fillAmount;
}

}  // namespace gui
