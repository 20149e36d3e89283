// Draws a text with SDL_ttf's HarfBuzz shaping: each stretch of one script is shaped with
// its script and direction, a character the font lacks is drawn in an installed font that
// has it, and each line's stretches are ordered by the bidirectional algorithm (BidiRuns.h)
// in the paragraph direction of the app's language. A text one font, one script and one
// direction can draw goes through SDL_ttf's own wrapping; any other is laid out here, its
// stretches side by side on a shared baseline.
#pragma once

#include <SDL_ttf.h>

#include <optional>
#include <string>

namespace backends {

class FontCache;

struct TextLook {
    TTF_Font* font = nullptr;  // the text's own font
    int pixelSize = 0;
    bool bold = false;
    SDL_Color color{};
    Uint32 wrapPixels = 0;  // 0: lines break only at newlines
    bool centerLines = false;
    std::string appLanguage;   // picks the forms of Han characters
    bool rightToLeft = false;  // the app's language: lines start at the right
};

// Null when nothing could be drawn.
SDL_Surface* RenderShapedText(FontCache& fonts, const std::string& text, const TextLook& look);

// The bounds of the pixels of a drawn text that are not fully transparent; none when it
// has no ink at all or is not a 32-bit surface with alpha.
std::optional<SDL_Rect> InkOf(SDL_Surface* surface);

}  // namespace backends
