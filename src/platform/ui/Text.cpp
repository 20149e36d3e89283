#include "platform/ui/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace gui {

void Text::Draw(const DrawContext& context) {
    if (_text.empty()) return;
    int wrapWidth = wrap ? static_cast<int>(context.placement.local.width) : 0;
    if (!_cache.texture || _cache.renderer != &context.renderer || _cache.text != _text ||
        _cache.font != font || _cache.size != fontSize || _cache.bold != bold ||
        _cache.wrapWidth != wrapWidth) {
        TextStyle style{font, fontSize, engine::Color{1, 1, 1, 1}, bold};
        _cache.texture = context.renderer.RenderText(_text, style, wrapWidth);
        _cache.text = _text;
        _cache.font = font;
        _cache.size = fontSize;
        _cache.bold = bold;
        _cache.wrapWidth = wrapWidth;
        _cache.renderer = &context.renderer;
    }
    if (!_cache.texture) return;
    engine::Rect rect = context.placement.CanvasRect();
    float w = _cache.texture->Width() * context.placement.scale.x;
    float h = _cache.texture->Height() * context.placement.scale.y;
    if (w > rect.width && w > 0) {
        float shrink = rect.width / w;
        w *= shrink;
        h *= shrink;
    }
    float x = horizontalAlign == HorizontalAlign::Left     ? rect.x
              : horizontalAlign == HorizontalAlign::Center ? rect.x + (rect.width - w) / 2
                                                           : rect.x + rect.width - w;
    float y = verticalAlign == VerticalAlign::Top      ? rect.y
              : verticalAlign == VerticalAlign::Middle ? rect.y + (rect.height - h) / 2
                                                       : rect.y + rect.height - h;
    context.renderer.DrawTexture(*_cache.texture, {}, {x, y, w, h}, Faded(color, context.alpha));
}

void Text::Describe(nlohmann::json& out) const {
    out["text"] = _text;
    out["enabled"] = enabled();
}

}  // namespace gui
