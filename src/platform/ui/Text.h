// A line or paragraph of text in the object's rectangle. The string is rendered once and
// the texture kept until the text, font, size, weight or the rectangle's size changes;
// colour and alignment changes cost nothing. Text longer than any screen shows is cut
// with an ellipsis when set (see TextCut.h).
//
// A line wider than its rectangle shrinks, but never below minFontSize; what still does
// not fit wraps onto more lines where the rectangle is tall enough, and what does not fit
// then ends in an ellipsis. A wrapping text wraps at its own size first.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextCut.h"

namespace gui {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

class Text : public Graphic {
public:
    // 14 output pixels at the smallest canvas scale the app is laid out for (0.5, a
    // 640x480 window).
    static constexpr int MIN_FONT_SIZE = 28;

    std::string font;  // bundle path, empty for the default
    int fontSize = 32;
    int minFontSize = MIN_FONT_SIZE;
    bool bold = false;
    bool wrap = false;
    // Left and Right swap places where the layout is mirrored right to left: the start
    // and end of a line.
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;

    const std::string& text() const { return _text; }
    void SetText(std::string text) {
        _source.reset();
        _text = CutForDisplay(std::move(text));
    }
    // Shows the translation of `source` in the platform's language, and again after each
    // change of language.
    void SetSourceText(std::string source);
    // The size the text was last drawn at, in the object's own pixels; 0 before.
    float drawnFontSize() const { return _cache.texture ? _cache.drawnSize : 0; }
    // What was last drawn: the text, or its beginning and an ellipsis.
    const std::string& drawnText() const { return _cache.shown; }

    void Draw(const DrawContext& context) override;
    void Describe(nlohmann::json& out) const override;

private:
    struct Rendered {
        std::string text, font, shown;
        std::string language;  // shaping and line direction follow it
        int size = 0, minSize = 0;
        engine::Vec2 box;
        bool bold = false, wrap = false;
        const Renderer* renderer = nullptr;
        std::unique_ptr<Texture> texture;
        float drawnSize = 0;
        float scale = 1;   // from the texture's size to the drawn size
        engine::Rect ink;  // where the letters were on the canvas at the last draw
    };

    // Renders the text into `box` (object pixels) by the rules above.
    void Fit(Renderer& renderer, engine::Vec2 box);

    // Re-translates a source text when the language changed since it was translated.
    void Translate();

    std::string _text;
    std::optional<std::string> _source;
    unsigned _generation = 0;
    Rendered _cache;
};

}  // namespace gui
