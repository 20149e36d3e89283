// The playlist catalogue: the bundle text "thumbnaildata", one JSON object whose rows
// describe the media buttons in grid order. Keys are case-sensitive; unknown keys are
// ignored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A row's names by language code, packed into one string: a long catalogue keeps every
// row's names for the next change of language, and a map of them costs several times
// their text.
class LanguageNames {
public:
    // Codes are at most 255 bytes and names at most 65535; each code is added once.
    void Add(std::string_view code, std::string_view name);
    // The name given for `code`, if any.
    std::optional<std::string_view> Find(std::string_view code) const;
    bool empty() const { return _packed.empty(); }

private:
    // Per entry: the code's length (one byte), the code, the name's length (two bytes,
    // low first), the name.
    std::string _packed;
};

struct MediaButtonInfo {
    std::string mediaDownloadableUrl;  // relative to the content CDN base URL
    std::string mediaName;
    std::string fileDownloadName;  // names the video's cache folder and file
    std::string thumbnailPath;
    std::string thumbnailBGPath;
    std::string downloadButtonSpritPath;
    std::string playButtonSprite;
    std::string colorCodeForThumbBG;
    std::string mediaAnimationSpritesPath;  // optional; empty means no thumbnail animation
    // Optional "mediaNames": the rhyme's name per language code ("fr", "pt_BR"). mediaName
    // stays the rhyme's name in the play history and analytics, and the name shown in a
    // language the row does not name.
    LanguageNames mediaNames;

    // The name shown in `language`: its own, else that of its base language ("pt" for
    // "pt_BR"), else mediaName.
    std::string_view NameIn(std::string_view language) const;
};

struct VideoPlayerData {
    std::vector<MediaButtonInfo> mediaButtonInfo;
    bool shouldShowSlider = false;
};

// The longest fileDownloadName: with ".webm" after it, the video's file name still fits
// the 255 bytes a file system allows.
constexpr size_t MAX_FILE_DOWNLOAD_NAME_BYTES = 250;

// Maps the catalogue text. Text that is not a JSON object gives an empty catalogue; a row
// that lacks a required field, has a field that is not a string, or whose
// fileDownloadName is not a plain file name of at most MAX_FILE_DOWNLOAD_NAME_BYTES (it
// becomes a folder under the video cache and the video's file in it) or repeats an earlier
// row's is left out. A mediaName longer than a screen shows is cut as it is shown, and so
// is each of mediaNames; an entry of mediaNames that is not a string, or whose code is not
// a short language code, is left out. Each problem is logged once.
VideoPlayerData ParseVideoPlayerData(const std::string& text);
