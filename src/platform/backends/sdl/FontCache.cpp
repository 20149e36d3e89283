/*
 * Finds font files and hands out opened SDL_ttf fonts, keeping one handle per file, face, size and
 * bold flag. Get starts from a font name and falls back to the default lists; Covering starts from
 * a character and asks fontconfig which file has it. Both end in Cached, whose map owns the
 * handles, so a returned pointer lasts until the cache is destroyed and callers must not close it.
 * If SDL_ttf failed to start, both return null.
 */
#include "platform/backends/sdl/FontCache.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <optional>
#include <utility>

#include "platform/backends/sdl/TextScript.h"
#include "platform/services/Log.h"
#include "platform/services/ResourceBundle.h"

namespace backends {
namespace {

// PostScript names, best first.
const char* const DEFAULT_FONTS[] = {"ComicNeue-Regular", "DejaVuSans"};
const char* const DEFAULT_BOLD_FONTS[] = {"ComicNeue-Bold", "DejaVuSans-Bold"};

// The file of the installed font with that PostScript name, as fontconfig knows it; empty
// when there is none. Only an exact name counts: fontconfig's closest match may be any font.
std::filesystem::path SystemFont(const std::string& postscriptName) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FILE, nullptr);
    std::filesystem::path file;
    if (pattern && fields &&
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME,
                           reinterpret_cast<const FcChar8*>(postscriptName.c_str()))) {
        // Listing returns only fonts that match the given name, without the substitutions a
        // fontconfig match would make. Of several matches the first is used.
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, fields)) {
            FcChar8* found = nullptr;
            // `found` points into the font set, so the path is copied out before the set is
            // destroyed.
            if (fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &found) == FcResultMatch)
                file = reinterpret_cast<const char*>(found);
            FcFontSetDestroy(fonts);
        }
    }
    if (fields) FcObjectSetDestroy(fields);
    if (pattern) FcPatternDestroy(pattern);
    return file;
}

// Debian's Noto family for each script, tried before fontconfig's own order, which may
// put a font with plainer forms (DejaVu's Arabic) first.
const char* PreferredFamily(const char* script, const std::string& language) {
    if (std::strcmp(script, "Arab") == 0) return "Noto Sans Arabic";
    if (std::strcmp(script, "Deva") == 0) return "Noto Sans Devanagari";
    // Han characters share code points but differ in shape by language. Only the exact code "ja"
    // selects the Japanese forms; any other language, or none, gets the Simplified Chinese family.
    if (std::strcmp(script, "Hani") == 0 || std::strcmp(script, "Kana") == 0)
        return language == "ja" ? "Noto Sans CJK JP" : "Noto Sans CJK SC";
    return "Noto Sans";
}

// The first font in fontconfig's order for the pattern that has the character.
std::optional<std::pair<std::filesystem::path, int>> SortedCovering(FcPattern* pattern, char32_t character) {
    // Fontconfig expects both substitutions to be applied before sorting; they edit the caller's
    // pattern in place.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so the list also keeps fonts that add no characters beyond those
    // before them.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::optional<std::pair<std::filesystem::path, int>> found;
    for (int i = 0; fonts && !found && i < fonts->nfont; ++i) {
        FcCharSet* characters = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // The order expresses preference only, so a font high in the list may still lack the
        // character and has to be asked.
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, character) ||
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        // The index stays 0, the first face, when the pattern has none.
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        found.emplace(reinterpret_cast<const char*>(file), index);
    }
    if (fonts) FcFontSetDestroy(fonts);
    return found;
}

}  // namespace

FontCache::FontCache(const services::ResourceBundle* bundle) : _bundle(bundle) {
    _initialized = TTF_Init() == 0;
    if (!_initialized) services::Log::Error(std::string("text rendering unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
    // Fonts are closed before TTF_Quit, which shuts down the library they depend on. After a
    // failed start the map is empty, since neither lookup gets as far as opening one.
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
    if (_initialized) TTF_Quit();
}

TTF_Font* FontCache::Get(const std::string& font, int pixelSize, bool bold) {
    if (!_initialized) return nullptr;
    // Sizes of zero or less are raised to 1, before the size becomes part of the cache key.
    pixelSize = std::max(pixelSize, 1);
    // A named font gets synthetic bold when bold is asked for. If its file is not found or does
    // not open, control falls through to the defaults.
    if (std::filesystem::path file = Resolve(font); !file.empty())
        if (TTF_Font* opened = Cached({file, 0}, pixelSize, bold)) return opened;
    // The defaults come in bold and regular cuts, so no synthetic bold is needed.
    for (const char* name : bold ? DEFAULT_BOLD_FONTS : DEFAULT_FONTS) {
        const std::filesystem::path candidate = SystemFont(name);
        if (candidate.empty()) continue;
        if (TTF_Font* opened = Cached({candidate, 0}, pixelSize, false)) return opened;
    }
    return nullptr;
}

TTF_Font* FontCache::Covering(char32_t character, const std::string& language, int pixelSize, bool bold) {
    if (!_initialized) return nullptr;
    pixelSize = std::max(pixelSize, 1);
    const char* script = ScriptOf(character);
    // One face is remembered per script, but "Zyyy" and "Latn" are split into blocks of 256 code
    // points, so that one symbol does not settle the font for unrelated ones. If U+266A falls
    // there, its group is 0x266A >> 8 = 38, stored as "38".
    const std::string group = std::strcmp(script, "Zyyy") == 0 || std::strcmp(script, "Latn") == 0
                                  ? std::to_string(character >> 8)
                                  : std::string(script);
    const auto key = std::make_tuple(group, language, bold);
    auto found = _covering.find(key);
    // Sorting all installed fonts is slow, so it runs once per key. Pixel size is left out of the
    // key because the choice of file does not depend on it.
    if (found == _covering.end()) {
        FaceFile face;
        if (FcPattern* pattern = FcPatternCreate()) {
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(PreferredFamily(script, language)));
            FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            if (!language.empty())
                FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
            if (FcCharSet* characters = FcCharSetCreate()) {
                FcCharSetAddChar(characters, character);
                FcPatternAddCharSet(pattern, FC_CHARSET, characters);
                // The pattern holds its own reference to the set, so this one can be released at
                // once.
                FcCharSetDestroy(characters);
            }
            if (auto file = SortedCovering(pattern, character)) face = {file->first, file->second};
            FcPatternDestroy(pattern);
        }
        // An empty face is stored as well, so a search that found nothing is not repeated.
        found = _covering.emplace(key, face).first;
    }
    if (found->second.file.empty()) return nullptr;
    // The weight was already part of the fontconfig request, so no synthetic bold is added on top.
    TTF_Font* font = Cached(found->second, pixelSize, false);
    // The face was chosen for whichever character of the group came first. A later one may be
    // absent from it, and then the result is null rather than a font that would draw a
    // missing-glyph box.
    return font && TTF_GlyphIsProvided32(font, character) ? font : nullptr;
}

TTF_Font* FontCache::Cached(const FaceFile& face, int pixelSize, bool bold) {
    // Bold belongs in the key because the style is set on the font object itself: a shared handle
    // would turn regular text bold too.
    auto key = std::make_tuple(face.file, face.index, pixelSize, bold);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* opened = Open(face, pixelSize);
    // Failures are not stored, so the next call tries the file again.
    if (!opened) return nullptr;
    if (bold) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
    return _fonts[key] = opened;
}

TTF_Font* FontCache::Open(const FaceFile& face, int pixelSize) {
    std::error_code error;
    // The error-code overload keeps a missing or inaccessible path from throwing; such a path
    // gives null without a log line.
    if (!std::filesystem::is_regular_file(face.file, error)) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!font) services::Log::Error("cannot open font " + face.file.string() + ": " + TTF_GetError());
    return font;
}

std::filesystem::path FontCache::Resolve(const std::string& font) const {
    if (font.empty()) return {};
    std::filesystem::path path(font);
    // Returned without checking that it exists; Open does that, and Get then moves on to the
    // defaults.
    if (path.is_absolute()) return path;
    if (!_bundle) return {};
    // The build folder's bundle carries its own copy; an installed app uses the system's.
    if (auto found = _bundle->Find(font, {".ttf", ".otf", ""})) return *found;
    // The stem drops folder and extension, so "fonts/ComicNeue-Bold.ttf" is looked up as
    // "ComicNeue-Bold".
    if (std::filesystem::path installed = SystemFont(path.stem().string()); !installed.empty())
        return installed;
    services::Log::Error("font not in the bundle nor installed: " + font);
    return {};
}

}  // namespace backends
