// The playlist catalogue: the bundle text "thumbnaildata", one JSON object whose rows
// describe the media buttons in grid order. Keys are case-sensitive; unknown keys are
// ignored.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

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
    std::map<std::string, std::string> mediaNames;

    // The name shown in `language`: its own, else that of its base language ("pt" for
    // "pt_BR"), else mediaName.
    const std::string& NameIn(const std::string& language) const;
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
