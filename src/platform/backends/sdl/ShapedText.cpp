#include "platform/backends/sdl/ShapedText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backends/sdl/BidiRuns.h"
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
bool Provides(TTF_Font* font, char32_t c) { return c == '\n' || TTF_GlyphIsProvided32(font, c); }

void Prepare(TTF_Font* font, const char* script, bool rightToLeft) {
    TTF_SetFontScriptName(font, script);
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
}

// Splits the text into stretches of one font and one script. Shared characters (spaces,
// digits, punctuation) join the stretch before them where its font has them.
std::vector<Run> Runs(FontCache& fonts, const std::u32string& text, const TextLook& look,
                      const std::string& hanLanguage) {
    std::vector<Run> runs;
    const char* mainScript = MainScript(text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const Run* last = runs.empty() ? nullptr : &runs.back();
        const char* script = ScriptOf(c);
        if (std::strcmp(script, "Zyyy") == 0) script = last ? last->script : mainScript;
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
    bool rightToLeft;
};

// The pieces of the runs that fall within [begin, end), in reading order, each shaped in
// its script's own direction.
std::vector<Piece> PiecesOf(const std::u32string& text, const std::vector<Run>& runs, size_t begin,
                            size_t end) {
    std::vector<Piece> pieces;
    for (const Run& run : runs) {
        const size_t from = std::max(run.begin, begin), to = std::min(run.end, end);
        if (from >= to) continue;
        pieces.push_back({EncodeUtf8(std::u32string_view(text).substr(from, to - from)), run.font, run.script,
                          IsRightToLeft(run.script)});
    }
    return pieces;
}

// The pieces of the line [begin, end) in the order they are drawn, leftmost first: the
// line's directional runs in visual order, each cut where the font or script changes,
// the cuts of a right-to-left run placed from its right.
std::vector<Piece> DrawnPieces(const std::u32string& text, const std::vector<Run>& runs,
                               bool rightToLeftParagraph, size_t begin, size_t end) {
    std::vector<Piece> pieces;
    for (const DirectionalRun& directional : VisualRuns(text, rightToLeftParagraph, begin, end)) {
        std::vector<Piece> part = PiecesOf(text, runs, directional.begin, directional.end);
        if (directional.rightToLeft) std::reverse(part.begin(), part.end());
        for (Piece& piece : part) {
            piece.rightToLeft = directional.rightToLeft;
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

int WidthOf(const std::vector<Piece>& pieces) {
    int total = 0;
    for (const Piece& piece : pieces) {
        int width = 0;
        Prepare(piece.font, piece.script, piece.rightToLeft);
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

// How far a drawn piece's ink reaches above and below its baseline; none for a piece
// without ink (spaces).
std::optional<std::pair<int, int>> InkReach(SDL_Surface* piece, int ascent) {
    const std::optional<SDL_Rect> ink = InkOf(piece);
    if (!ink) return std::nullopt;
    return std::pair{ascent - ink->y, ink->y + ink->h - ascent};
}

// Lines sit a line of the text's own font apart, as in a text of that font alone; lines
// whose letters reach further (the tall line boxes of the Arabic, Devanagari and CJK
// fonts hold mostly air) move apart only as far as their ink needs to stay clear.
SDL_Surface* RenderMixed(const std::u32string& text, const std::vector<Run>& runs, const TextLook& look) {
    const int ownAscent = TTF_FontAscent(look.font), ownDescent = -TTF_FontDescent(look.font);
    const int ownSkip = std::max(TTF_FontLineSkip(look.font), ownAscent + ownDescent);
    const int clearance = std::max(1, look.pixelSize / 8);
    struct DrawnLine {
        std::vector<SDL_Surface*> pieces;
        std::vector<int> ascents;  // each piece's, from its top to the baseline
        int width = 0;
        int above = 0, below = 0;  // the ink's reach from the baseline, at least the own font's
        int inkAbove = 0, inkBelow = 0;
    };
    std::vector<DrawnLine> drawn;
    int widest = 0;
    for (auto [begin, end] : Lines(text, runs, look.wrapPixels)) {
        DrawnLine line;
        for (const Piece& piece : DrawnPieces(text, runs, look.rightToLeft, begin, end)) {
            Prepare(piece.font, piece.script, piece.rightToLeft);
            SDL_Surface* surface = TTF_RenderUTF8_Blended(piece.font, piece.utf8.c_str(), look.color);
            if (!surface) continue;
            const int ascent = TTF_FontAscent(piece.font);
            if (const auto reach = InkReach(surface, ascent)) {
                line.inkAbove = std::max(line.inkAbove, reach->first);
                line.inkBelow = std::max(line.inkBelow, reach->second);
            }
            line.pieces.push_back(surface);
            line.ascents.push_back(ascent);
            line.width += surface->w;
        }
        line.above = std::max(ownAscent, line.inkAbove);
        line.below = std::max(ownDescent, line.inkBelow);
        widest = std::max(widest, line.width);
        drawn.push_back(std::move(line));
    }
    std::vector<int> baselines;
    for (size_t n = 0; n < drawn.size(); ++n)
        baselines.push_back(n == 0 ? drawn[0].above
                                   : baselines.back() + std::max(ownSkip, drawn[n - 1].inkBelow + clearance +
                                                                              drawn[n].inkAbove));
    const int height = drawn.empty() ? 0 : baselines.back() + drawn.back().below;
    SDL_Surface* out = widest > 0 && height > 0
                           ? SDL_CreateRGBSurfaceWithFormat(0, widest, height, 32, SDL_PIXELFORMAT_ARGB8888)
                           : nullptr;
    if (out)
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, look.color.r, look.color.g, look.color.b, 0));
    for (size_t n = 0; n < drawn.size(); ++n) {
        const DrawnLine& line = drawn[n];
        int x = look.centerLines ? (widest - line.width) / 2 : look.rightToLeft ? widest - line.width : 0;
        for (size_t k = 0; k < line.pieces.size(); ++k) {
            SDL_Surface* piece = line.pieces[k];
            if (out) {
                // Blended, not copied: a piece's empty top may lie over the line above's
                // ink, and outside the surface, where its own ink never does.
                SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_BLEND);
                SDL_Rect target{x, baselines[n] - line.ascents[k], piece->w, piece->h};
                SDL_BlitSurface(piece, nullptr, out, &target);
            }
            x += piece->w;
            SDL_FreeSurface(piece);
        }
    }
    return out;
}

// Whether every paragraph of the text runs in the one direction of its one script, so that
// SDL_ttf can shape and wrap it whole.
bool OneDirection(const std::u32string& text, const Run& run, bool rightToLeftParagraph) {
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        const std::vector<DirectionalRun> order = VisualRuns(text, rightToLeftParagraph, start, end);
        if (order.size() > 1 || (order.size() == 1 && order.front().rightToLeft != IsRightToLeft(run.script)))
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

SDL_Surface* RenderShapedText(FontCache& fonts, const std::string& text, const TextLook& look) {
    const std::u32string characters = DecodeUtf8(text);
    const std::vector<Run> runs = Runs(fonts, characters, look, HanLanguage(characters, look.appLanguage));
    if (runs.empty()) return nullptr;
    // SDL_ttf's own wrapping spaces lines by the font's line box, too tall in a fallback font.
    if (runs.size() > 1 || runs.front().font != look.font ||
        !OneDirection(characters, runs.front(), look.rightToLeft))
        return RenderMixed(characters, runs, look);
    const Run& run = runs.front();
    Prepare(run.font, run.script, IsRightToLeft(run.script));
    TTF_SetFontWrappedAlign(run.font, look.centerLines   ? TTF_WRAPPED_ALIGN_CENTER
                                      : look.rightToLeft ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_LEFT);
    return TTF_RenderUTF8_Blended_Wrapped(run.font, text.c_str(), look.color, look.wrapPixels);
}

std::optional<SDL_Rect> InkOf(SDL_Surface* surface) {
    if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Amask == 0 ||
        SDL_MUSTLOCK(surface))
        return std::nullopt;
    const Uint32 mask = surface->format->Amask;
    int left = surface->w, top = surface->h, right = -1, bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          size_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if (!(row[x] & mask)) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace backends
