// A line or paragraph of text in the object's rectangle. The string is rendered once and
// the texture kept until the text, font, size, weight or wrap width changes; colour and
// alignment changes cost nothing. Text wider than its rectangle is scaled down to fit, and
// text longer than any screen shows is cut with an ellipsis (see TextCut.h).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextCut.h"

namespace gui {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

class Text : public Graphic {
public:
    std::string font;  // bundle path, empty for the default
    int fontSize = 32;
    bool bold = false;
    bool wrap = false;
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = CutForDisplay(std::move(text)); }

    void Draw(const DrawContext& context) override;
    void Describe(nlohmann::json& out) const override;

private:
    struct Rendered {
        std::string text, font;
        int size = 0, wrapWidth = 0;
        bool bold = false;
        const Renderer* renderer = nullptr;
        std::unique_ptr<Texture> texture;
    };

    std::string _text;
    Rendered _cache;
};

}  // namespace gui
