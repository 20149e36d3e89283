// Opens SDL2_ttf fonts by file and pixel size and keeps them open for reuse. A font
// named by bundle path ("fonts/ComicNeue-Bold") is looked up in the resource bundle, then
// among the installed fonts through fontconfig by its file's stem as PostScript name;
// anything that cannot be opened falls back to the system default (Comic Neue, then
// DejaVu Sans).
// Main thread only.
#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

namespace services {
class ResourceBundle;
}

namespace backends {

class FontCache {
public:
    // `bundle` may be null: then only the defaults and absolute paths are found.
    explicit FontCache(const services::ResourceBundle* bundle);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null only when no font at all can be opened.
    TTF_Font* Get(const std::string& font, int pixelSize, bool bold);

private:
    TTF_Font* Open(const std::filesystem::path& file, int pixelSize);
    std::filesystem::path Resolve(const std::string& font) const;

    const services::ResourceBundle* _bundle;
    bool _initialized = false;
    std::map<std::tuple<std::filesystem::path, int, bool>, TTF_Font*> _fonts;
};

}  // namespace backends
