/*
 * Fits a string into a rectangle, keeps the resulting texture and draws it aligned and tinted.
 * Draw first lets Translate refresh a source text, then calls Fit if an input recorded in _cache
 * differs, and places the texture from there. Fit tries three ways in turn: shrinking the
 * full-size picture, wrapping at the smallest size, and cutting with an ellipsis. It fills the
 * texture, scale and shown text of _cache, while Draw records the inputs they were made from.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/services/Language.h"
#include "platform/services/Platform.h"

namespace gui {

namespace {

constexpr const char* ELLIPSIS = "\xE2\x80\xA6";

// The byte offsets where UTF-8 characters start, and the end.
std::vector<size_t> CharacterStarts(const std::string& text) {
    // For "aé", three bytes long, this gives 0, 1, 3; for an empty string just 0.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The first `length` bytes without trailing spaces, then the ellipsis.
std::string Shortened(const std::string& text, size_t length) {
    // Cutting "one two" after 4 bytes gives "one…", without a gap before the ellipsis. The length
    // must be a character start, or a character would be split.
    std::string start = text.substr(0, length);
    while (!start.empty() && start.back() == ' ') start.pop_back();
    return start + ELLIPSIS;
}

}  // namespace

namespace {

// Null when no platform is installed or it has no language; callers then show the text
// untranslated, left to right.
const services::Language* ShownLanguage() {
    const services::Platform* platform = services::Platform::Installed();
    return platform ? platform->language : nullptr;
}

}  // namespace

void Text::Fit(Renderer& renderer, engine::Vec2 box) {
    // At least 1, because a width of 0 is what render passes for text that is not to wrap.
    const int wrapWidth = std::max(1, static_cast<int>(box.x));
    const services::Language* shown = ShownLanguage();
    auto render = [&](const std::string& text, int size, bool wrapped) {
        TextStyle style;
        style.font = font;
        style.size = size;
        // Rendered white and tinted by DrawTexture, which is why a new colour needs no new
        // texture.
        style.color = engine::Color{1, 1, 1, 1};
        style.bold = bold;
        style.centerLines = horizontalAlign == HorizontalAlign::Center;
        style.language = shown ? shown->code() : "";
        style.rightToLeft = shown && shown->IsRightToLeft();
        return renderer.RenderText(text, style, wrapped ? wrapWidth : 0);
    };
    // A minFontSize above fontSize must not enlarge the text.
    const int smallest = std::min(fontSize, minFontSize);
    _cache.shown = _text;

    // At full size (wrapped, for a wrapping text), shrunk as far as allowed.
    std::unique_ptr<Texture> whole = render(_text, fontSize, wrap);
    // The texture stays empty, so nothing is drawn and the next Draw tries again.
    if (!whole) return;
    float shrink = 1;
    // A texture 400 wide in a box of 300 gives 0.75: size 40 becomes 30, which a minimum of 28
    // allows, and the same texture is drawn scaled. Height counts only for wrapping text, and then
    // the smaller ratio wins.
    if (whole->Width() > box.x && whole->Width() > 0) shrink = box.x / whole->Width();
    if (wrap && whole->Height() > box.y && whole->Height() > 0)
        shrink = std::min(shrink, box.y / whole->Height());
    if (fontSize * shrink >= smallest) {
        _cache.texture = std::move(whole);
        _cache.drawnSize = fontSize * shrink;
        _cache.scale = shrink;
        return;
    }
    // Wrapped at the smallest size; one line always counts as fitting the height.
    _cache.drawnSize = static_cast<float>(smallest);
    // From here the text is rendered at the smallest size itself, so no scaling is left to do.
    _cache.scale = 1;
    // The lone ellipsis measures the height of one line and is the result if not even one
    // character fits beside it.
    std::unique_ptr<Texture> best = render(ELLIPSIS, smallest, true);
    const float lineHeight = best ? static_cast<float>(best->Height()) : 0;
    auto fits = [&](const Texture& t) {
        return t.Width() <= box.x + 0.5f && (t.Height() <= box.y + 0.5f || t.Height() <= lineHeight + 0.5f);
    };
    if (std::unique_ptr<Texture> wrapped = render(_text, smallest, true); wrapped && fits(*wrapped)) {
        _cache.texture = std::move(wrapped);
        return;
    }
    // As many characters as fit, then the ellipsis.
    const std::vector<size_t> starts = CharacterStarts(_text);
    // Binary search by characters. The whole text has just failed, so it can serve as `high`. With
    // 10 characters the first try keeps 5; if that fits the next keeps 7, else 2. Each try renders
    // a texture, so halving keeps their number small.
    size_t low = 0, high = starts.size() - 1;  // characters kept: `low` fits, `high` does not
    std::string bestText = ELLIPSIS;
    while (high - low > 1) {
        const size_t middle = (low + high) / 2;
        std::string candidate = Shortened(_text, starts[middle]);
        std::unique_ptr<Texture> attempt = render(candidate, smallest, true);
        if (attempt && fits(*attempt)) {
            low = middle;
            // Texture and string change together, so drawnText() reports what the texture shows.
            best = std::move(attempt);
            bestText = std::move(candidate);
        } else {
            high = middle;
        }
    }
    _cache.texture = std::move(best);
    _cache.shown = std::move(bestText);
}

void Text::SetSourceText(std::string source) {
    _source = std::move(source);
    _generation = 0;
    // The empty text makes Translate run even when the generation matches.
    _text.clear();
    Translate();
}

void Text::Translate() {
    if (!_source) return;
    const services::Language* language = ShownLanguage();
    // One is added so that 0 can stand for "no language"; a language that appears later then
    // differs from it.
    const unsigned generation = language ? language->generation() + 1 : 0;
    if (!_text.empty() && generation == _generation) return;
    _generation = generation;
    _text = CutForDisplay(language ? language->Text(*_source) : *_source);
}

void Text::Draw(const DrawContext& context) {
    Translate();
    if (_text.empty()) return;
    // The object's own size, before canvas scaling, so a change of canvas scale alone does not
    // render the text again.
    const engine::Vec2 box{context.placement.local.width, context.placement.local.height};
    if (box.x < 1 || box.y < 1) return;
    const services::Language* shown = ShownLanguage();
    const std::string language = shown ? shown->code() : "";
    if (!_cache.texture || _cache.renderer != &context.renderer || _cache.text != _text ||
        _cache.language != language ||
        _cache.font != font || _cache.size != fontSize || _cache.minSize != minFontSize ||
        _cache.bold != bold || _cache.wrap != wrap || _cache.box.x != box.x || _cache.box.y != box.y) {
        // Dropped before Fit, which may return without a texture; the old text would otherwise
        // still be drawn.
        _cache.texture.reset();
        Fit(context.renderer, box);
        _cache.text = _text;
        _cache.language = language;
        _cache.font = font;
        _cache.size = fontSize;
        _cache.minSize = minFontSize;
        _cache.bold = bold;
        _cache.wrap = wrap;
        _cache.box = box;
        _cache.renderer = &context.renderer;
    }
    if (!_cache.texture) return;
    engine::Rect rect = context.placement.CanvasRect();
    // Drawn at the size Fit chose, and never wider than the rectangle.
    float w = _cache.texture->Width() * _cache.scale * context.placement.scale.x;
    float h = _cache.texture->Height() * _cache.scale * context.placement.scale.y;
    // Both sides shrink by the same factor, which keeps the letters' proportions.
    if (w > rect.width && w > 0) {
        float shrink = rect.width / w;
        w *= shrink;
        h *= shrink;
    }
    HorizontalAlign align = horizontalAlign;
    if (context.placement.mirrored && align != HorizontalAlign::Center)
        align = align == HorizontalAlign::Left ? HorizontalAlign::Right : HorizontalAlign::Left;
    // In a rectangle at x 10, 200 wide, a text 80 wide starts at 10, 70 or 130 for left, centre
    // and right.
    float x = align == HorizontalAlign::Left     ? rect.x
              : align == HorizontalAlign::Center ? rect.x + (rect.width - w) / 2
                                                 : rect.x + rect.width - w;
    float y = verticalAlign == VerticalAlign::Top      ? rect.y
              : verticalAlign == VerticalAlign::Middle ? rect.y + (rect.height - h) / 2
                                                       : rect.y + rect.height - h;
    const engine::Rect ink = _cache.texture->Ink();
    const float across = w / std::max(1, _cache.texture->Width()),
                down = h / std::max(1, _cache.texture->Height());
    // Ink comes in texture pixels. If a texture 100 wide is drawn 50 wide, ink starting at 20
    // lands 10 to the right of x.
    _cache.ink = {x + ink.x * across, y + ink.y * down, ink.width * across, ink.height * down};
    context.renderer.DrawTexture(*_cache.texture, {}, {x, y, w, h}, Faded(color, context.alpha));
}

void Text::Describe(nlohmann::json& out) const {
    out["text"] = _text;
    out["enabled"] = enabled();
    if (_cache.texture) {
        out["drawnFontSize"] = _cache.drawnSize;
        // Written only when the drawn string differs from the text, as after a cut.
        if (_cache.shown != _text) out["drawnText"] = _cache.shown;
        const engine::Rect& r = _cache.ink;
        out["inkRect"] = {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
    }
}

}  // namespace gui
