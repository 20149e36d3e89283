#include "platform/backends/sdl/FontCache.h"

#include <fontconfig/fontconfig.h>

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
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, fields)) {
            FcChar8* found = nullptr;
            if (fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &found) == FcResultMatch)
                file = reinterpret_cast<const char*>(found);
            FcFontSetDestroy(fonts);
        }
    }
    if (fields) FcObjectSetDestroy(fields);
    if (pattern) FcPatternDestroy(pattern);
    return file;
}

}  // namespace

FontCache::FontCache(const services::ResourceBundle* bundle) : _bundle(bundle) {
    _initialized = TTF_Init() == 0;
    if (!_initialized) services::Log::Error(std::string("text rendering unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
    if (_initialized) TTF_Quit();
}

TTF_Font* FontCache::Get(const std::string& font, int pixelSize, bool bold) {
    if (!_initialized) return nullptr;
    pixelSize = std::max(pixelSize, 1);
    std::filesystem::path file = Resolve(font);
    if (!file.empty()) {
        auto key = std::make_tuple(file, pixelSize, bold);
        if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
        if (TTF_Font* opened = Open(file, pixelSize)) {
            if (bold) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
            return _fonts[key] = opened;
        }
    }
    // The defaults come in bold and regular cuts, so no synthetic bold is needed.
    for (const char* name : bold ? DEFAULT_BOLD_FONTS : DEFAULT_FONTS) {
        const std::filesystem::path candidate = SystemFont(name);
        if (candidate.empty()) continue;
        auto key = std::make_tuple(candidate, pixelSize, false);
        if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
        if (TTF_Font* opened = Open(candidate, pixelSize)) return _fonts[key] = opened;
    }
    return nullptr;
}

TTF_Font* FontCache::Open(const std::filesystem::path& file, int pixelSize) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) services::Log::Error("cannot open font " + file.string() + ": " + TTF_GetError());
    return font;
}

std::filesystem::path FontCache::Resolve(const std::string& font) const {
    if (font.empty()) return {};
    std::filesystem::path path(font);
    if (path.is_absolute()) return path;
    if (!_bundle) return {};
    // The build folder's bundle carries its own copy; an installed app uses the system's.
    if (auto found = _bundle->Find(font, {".ttf", ".otf", ""})) return *found;
    if (std::filesystem::path installed = SystemFont(path.stem().string()); !installed.empty())
        return installed;
    services::Log::Error("font not in the bundle nor installed: " + font);
    return {};
}

}  // namespace backends
