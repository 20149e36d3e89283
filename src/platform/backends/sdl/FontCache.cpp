/*
 * Get tries the requested font through Resolve and Open, then walks a list of system fonts until
 * one opens. Opened fonts are shared through _fonts and belong to the cache until its destructor,
 * so callers must not close them. A failed open is not remembered and is tried again on the next
 * request.
 */
#include "platform/backends/sdl/FontCache.h"

#include "platform/services/Log.h"
#include "platform/services/ResourceBundle.h"

namespace backends {
namespace {

// Tried from top to bottom; the first that opens wins.
const char* const DEFAULT_FONTS[] = {
    "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
    "/usr/share/fonts/truetype/comic-neue/ComicNeue-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const char* const DEFAULT_BOLD_FONTS[] = {
    "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

FontCache::FontCache(const services::ResourceBundle* bundle) : _bundle(bundle) {
    _initialized = TTF_Init() == 0;
    if (!_initialized) services::Log::Error(std::string("text rendering unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
    // Fonts must be closed before TTF_Quit shuts the library down. If TTF_Init failed the map is
    // empty, as Get returns before opening anything.
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
    if (_initialized) TTF_Quit();
}

TTF_Font* FontCache::Get(const std::string& font, int pixelSize, bool bold) {
    if (!_initialized) return nullptr;
    pixelSize = std::max(pixelSize, 1);
    std::filesystem::path file = Resolve(font);
    if (!file.empty()) {
        // Bold is part of the key because the style is set on the font object: regular and bold
        // text from one file need separate objects.
        auto key = std::make_tuple(file, pixelSize, bold);
        if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
        if (TTF_Font* opened = Open(file, pixelSize)) {
            if (bold) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
            return _fonts[key] = opened;
        }
    }
    // The defaults come in bold and regular cuts, so no synthetic bold is needed.
    for (const char* candidate : bold ? DEFAULT_BOLD_FONTS : DEFAULT_FONTS) {
        // The key says false even for a bold request, since it records synthetic bold and the bold
        // cut is a file of its own.
        auto key = std::make_tuple(std::filesystem::path(candidate), pixelSize, false);
        if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
        if (TTF_Font* opened = Open(candidate, pixelSize)) return _fonts[key] = opened;
    }
    return nullptr;
}

TTF_Font* FontCache::Open(const std::filesystem::path& file, int pixelSize) {
    std::error_code error;
    // Tested first so that a default font that is not installed is passed over silently; only an
    // existing file that fails to open is logged.
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) services::Log::Error("cannot open font " + file.string() + ": " + TTF_GetError());
    return font;
}

// An empty path sends Get to the defaults. An absolute path is returned unchecked, leaving the
// test to Open.
std::filesystem::path FontCache::Resolve(const std::string& font) const {
    if (font.empty()) return {};
    std::filesystem::path path(font);
    if (path.is_absolute()) return path;
    if (!_bundle) return {};
    if (auto found = _bundle->Find(font, {".ttf", ".otf", ""})) return *found;
    services::Log::Error("font not in bundle: " + font);
    return {};
}

}  // namespace backends
