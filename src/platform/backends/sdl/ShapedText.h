// Draws a text with SDL_ttf's HarfBuzz shaping: each stretch of one script is shaped with
// its script and direction, a character the font lacks is drawn in an installed font that
// has it, and a text in a right-to-left script runs from the right (its digits still read
// left to right). A text one font and one script can draw goes through SDL_ttf's own
// wrapping; a mixed one is laid out here, its stretches side by side on a shared baseline.
#pragma once

#include <SDL_ttf.h>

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
    std::string appLanguage;  // picks the forms of Han characters
};

// Null when nothing could be drawn.
SDL_Surface* RenderShapedText(FontCache& fonts, const std::string& text, const TextLook& look);

}  // namespace backends
