// Opens SDL2_ttf fonts by file and pixel size and keeps them open for reuse. A font
// named by bundle path ("fonts/ComicNeue-Bold") is looked up in the resource bundle, then
// among the installed fonts through fontconfig by its file's stem as PostScript name;
// anything that cannot be opened falls back to the system default (Comic Neue, then
// DejaVu Sans). A character none of these has is drawn in the installed font fontconfig
// finds for it, Debian's Noto fonts first (one per script: Arabic, Devanagari, CJK).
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
    // An installed font that has `character`, in the weight asked for where there is one;
    // `language` ("ja", "zh-cn", or empty) picks the forms of Han characters. Null when no
    // installed font has it.
    TTF_Font* Covering(char32_t character, const std::string& language, int pixelSize, bool bold);

private:
    struct FaceFile {
        std::filesystem::path file;
        int index = 0;  // the face within a collection (.ttc)
    };
    TTF_Font* Open(const FaceFile& face, int pixelSize);
    TTF_Font* Cached(const FaceFile& face, int pixelSize, bool bold);
    std::filesystem::path Resolve(const std::string& font) const;

    const services::ResourceBundle* _bundle;
    bool _initialized = false;
    std::map<std::tuple<std::filesystem::path, int, int, bool>, TTF_Font*> _fonts;
    // fontconfig's answer per script (or per block of 256 characters outside the known
    // scripts), language and weight; an empty file when there is none.
    std::map<std::tuple<std::string, std::string, bool>, FaceFile> _covering;
};

}  // namespace backends
