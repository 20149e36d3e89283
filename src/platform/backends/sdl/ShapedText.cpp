#include "platform/backends/sdl/ShapedText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backends/sdl/FontCache.h"
#include "platform/backends/sdl/TextScript.h"

namespace backends {
namespace {

struct Run {
    size_t begin = 0, end = 0;  // code point indices
    TTF_Font* font = nullptr;
    const char* script = "Latn";
};

bool IsShared(char32_t c) { return std::strcmp(ScriptOf(c), "Zyyy") == 0; }
// Western, Arabic-Indic and Persian digits: a number reads left to right in any text.
bool IsDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}
// The Arabic decimal and thousands separators and their Western forms, between two digits.
bool InNumber(const std::u32string& text, size_t i) {
    const char32_t c = text[i];
    const bool separator = c == '.' || c == ',' || c == ':' || c == 0x066B || c == 0x066C;
    return IsDigit(c) ||
           (separator && i > 0 && i + 1 < text.size() && IsDigit(text[i - 1]) && IsDigit(text[i + 1]));
}
bool Provides(TTF_Font* font, char32_t c) { return c == '\n' || TTF_GlyphIsProvided32(font, c); }

void Prepare(TTF_Font* font, const char* script) {
    TTF_SetFontScriptName(font, script);
    TTF_SetFontDirection(font, IsRightToLeft(script) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
}

// Splits the text into stretches of one font and one script. Shared characters join the
// stretch before them where its font has them; in right-to-left text, numbers (digits and
// the separators between them) make stretches of their own, as they read left to right.
std::vector<Run> Runs(FontCache& fonts, const std::u32string& text, const TextLook& look, bool rightToLeft,
                      const std::string& hanLanguage) {
    std::vector<Run> runs;
    const char* mainScript = MainScript(text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const Run* last = runs.empty() ? nullptr : &runs.back();
        const char* script = ScriptOf(c);
        if (rightToLeft && InNumber(text, i)) {
            script = "Latn";
        } else if (std::strcmp(script, "Zyyy") == 0) {
            const bool afterDigit = last && i > 0 && IsDigit(text[i - 1]) && rightToLeft;
            script = last && !afterDigit ? last->script : mainScript;
        }
        TTF_Font* font = nullptr;
        if (IsShared(c) && last && Provides(last->font, c))
            font = last->font;
        else if (Provides(look.font, c))
            font = look.font;
        else
            font = fonts.Covering(c, hanLanguage, look.pixelSize, look.bold);
        if (!font) font = look.font;
        if (last && last->font == font && std::strcmp(last->script, script) == 0) {
            runs.back().end = i + 1;
        } else {
            runs.push_back({i, i + 1, font, script});
        }
    }
    return runs;
}

struct Piece {
    std::string utf8;
    TTF_Font* font;
    const char* script;
};

// The pieces of the runs that fall within [begin, end), in reading order.
std::vector<Piece> PiecesOf(const std::u32string& text, const std::vector<Run>& runs, size_t begin,
                            size_t end) {
    std::vector<Piece> pieces;
    for (const Run& run : runs) {
        const size_t from = std::max(run.begin, begin), to = std::min(run.end, end);
        if (from >= to) continue;
        pieces.push_back(
            {EncodeUtf8(std::u32string_view(text).substr(from, to - from)), run.font, run.script});
    }
    return pieces;
}

int WidthOf(const std::vector<Piece>& pieces) {
    int total = 0;
    for (const Piece& piece : pieces) {
        int width = 0;
        Prepare(piece.font, piece.script);
        if (TTF_SizeUTF8(piece.font, piece.utf8.c_str(), &width, nullptr) == 0) total += width;
    }
    return total;
}

bool CanBreakBefore(const std::u32string& text, size_t i) {
    if (i == 0) return false;
    if (text[i - 1] == ' ') return true;
    // Chinese and Japanese break between any two characters.
    auto wide = [](char32_t c) {
        const char* script = ScriptOf(c);
        return std::strcmp(script, "Hani") == 0 || std::strcmp(script, "Kana") == 0;
    };
    return wide(text[i - 1]) && wide(text[i]);
}

// Lines as code point ranges, broken at newlines and, past `wrapPixels`, at the last
// place a line may break (or anywhere, for a word longer than a line).
std::vector<std::pair<size_t, size_t>> Lines(const std::u32string& text, const std::vector<Run>& runs,
                                             Uint32 wrapPixels) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        size_t lineStart = start;
        while (wrapPixels > 0 && lineStart < end) {
            size_t lastBreak = lineStart, i = lineStart + 1;
            for (; i <= end; ++i) {
                if (i < end && !CanBreakBefore(text, i)) continue;
                if (WidthOf(PiecesOf(text, runs, lineStart, i)) > int(wrapPixels)) break;
                lastBreak = i;
            }
            if (i > end) break;  // the rest fits
            if (lastBreak == lineStart) {
                // Not even one word fits: cut it where it overflows.
                lastBreak = lineStart + 1;
                while (lastBreak < end &&
                       WidthOf(PiecesOf(text, runs, lineStart, lastBreak + 1)) <= int(wrapPixels))
                    ++lastBreak;
            }
            size_t shownEnd = lastBreak;
            while (shownEnd > lineStart && text[shownEnd - 1] == ' ') --shownEnd;
            lines.emplace_back(lineStart, shownEnd);
            lineStart = lastBreak;
        }
        lines.emplace_back(lineStart, end);
        start = end + 1;
    }
    return lines;
}

SDL_Surface* RenderMixed(const std::u32string& text, const std::vector<Run>& runs, const TextLook& look,
                         bool rightToLeft) {
    int ascent = 0, descent = 0, skip = 0;
    for (const Run& run : runs) {
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        descent = std::max(descent, -TTF_FontDescent(run.font));
        skip = std::max(skip, TTF_FontLineSkip(run.font));
    }
    skip = std::max(skip, ascent + descent);
    struct DrawnLine {
        std::vector<SDL_Surface*> pieces;
        std::vector<int> offsets;  // from the top of the line to each piece's top
        int width = 0;
    };
    std::vector<DrawnLine> drawn;
    int widest = 0;
    for (auto [begin, end] : Lines(text, runs, look.wrapPixels)) {
        DrawnLine line;
        for (const Piece& piece : PiecesOf(text, runs, begin, end)) {
            Prepare(piece.font, piece.script);
            SDL_Surface* surface = TTF_RenderUTF8_Blended(piece.font, piece.utf8.c_str(), look.color);
            if (!surface) continue;
            line.pieces.push_back(surface);
            line.offsets.push_back(ascent - TTF_FontAscent(piece.font));
            line.width += surface->w;
        }
        if (rightToLeft) {
            std::reverse(line.pieces.begin(), line.pieces.end());
            std::reverse(line.offsets.begin(), line.offsets.end());
        }
        widest = std::max(widest, line.width);
        drawn.push_back(std::move(line));
    }
    const int height = skip * int(drawn.size() - 1) + ascent + descent;
    SDL_Surface* out = widest > 0
                           ? SDL_CreateRGBSurfaceWithFormat(0, widest, height, 32, SDL_PIXELFORMAT_ARGB8888)
                           : nullptr;
    if (out)
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, look.color.r, look.color.g, look.color.b, 0));
    for (size_t n = 0; n < drawn.size(); ++n) {
        const DrawnLine& line = drawn[n];
        int x = look.centerLines ? (widest - line.width) / 2 : rightToLeft ? widest - line.width : 0;
        for (size_t k = 0; k < line.pieces.size(); ++k) {
            SDL_Surface* piece = line.pieces[k];
            if (out) {
                // Stretches never overlap: each is copied as it is, alpha and all.
                SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
                SDL_Rect target{x, skip * int(n) + line.offsets[k], piece->w, piece->h};
                SDL_BlitSurface(piece, nullptr, out, &target);
            }
            x += piece->w;
            SDL_FreeSurface(piece);
        }
    }
    return out;
}

}  // namespace

SDL_Surface* RenderShapedText(FontCache& fonts, const std::string& text, const TextLook& look) {
    const std::u32string characters = DecodeUtf8(text);
    const bool rightToLeft = IsRightToLeft(MainScript(characters));
    const std::vector<Run> runs =
        Runs(fonts, characters, look, rightToLeft, HanLanguage(characters, look.appLanguage));
    if (runs.empty()) return nullptr;
    if (runs.size() > 1) return RenderMixed(characters, runs, look, rightToLeft);
    TTF_Font* font = runs.front().font;
    Prepare(font, runs.front().script);
    TTF_SetFontWrappedAlign(font, look.centerLines ? TTF_WRAPPED_ALIGN_CENTER
                                  : rightToLeft    ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_LEFT);
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), look.color, look.wrapPixels);
}

}  // namespace backends
