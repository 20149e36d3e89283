// The playlist catalogue: its rows, their colours, their videos' extensions and the cache
// paths their names make. A name that comes out is a plain file name, so a video's file
// lies in its own folder directly below the cache root.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "files/FileUtils.h"
#include "files/IMedia.h"
#include "platform/ui/TextCut.h"
#include "playlist/MediaButtonInfo.h"
#include "playlist/MediaObject.h"

namespace {

// Only the name and extension matter to the cache paths.
class Row final : public IMedia {
public:
    Row(std::string name, std::string extension) : _name(std::move(name)), _extension(std::move(extension)) {}
    std::string GetMediaName() const override { return _name; }
    MediaStatus GetMediaStatus() const override { return MediaStatus::DOWNLOAD; }
    void SetMediaStatus(MediaStatus) override {}
    std::string GetVideoDownloadableUrl() const override { return {}; }
    void OnVideoDownloadComplete() override {}
    void OnVideoDownloadFailed() override {}
    void DownloadProgress(float) override {}
    void ToggleAnimationState(bool) override {}
    std::string GetMediaDownlaodedName() const override { return _name; }
    std::string GetMediaExtension() const override { return _extension; }
    gui::SpritePtr GetSprite() const override { return nullptr; }
    void StartUpAnimation(gui::ParticleEffect*, bool) override {}

private:
    std::string _name;
    std::string _extension;
};

// A code that yields no colour passes; only a colour that comes out is held to the range. A NaN
// component fails both comparisons and so stops the run too.
void CheckColor(const std::string& code) {
    if (const auto color = MediaObject::GetColor(code)) {
        for (float component : {color->r, color->g, color->b, color->a})
            FUZZ_CHECK(component >= 0 && component <= 1, "a colour's components lie in 0..1");
    }
}

// No extension is a valid answer for any link. One that is found must be a suffix of the link: for
// "a/b.mp4", ".mp4" passes, while "." alone or ".x/b" would stop the run.
void CheckExtension(const std::string& url) {
    const std::string extension = FileUtils::GetExtension(url);
    if (extension.empty()) return;
    FUZZ_CHECK(extension.front() == '.' && extension.size() > 1, "an extension is a dot and a name");
    FUZZ_CHECK(extension.find('/') == std::string::npos, "an extension lies in the last segment");
    FUZZ_CHECK(url.ends_with(extension), "an extension ends the link");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The raw input goes to the colour and extension readers first, so both are reached even when
    // the bytes parse to no catalogue rows.
    CheckColor(text);
    CheckExtension(text);

    const VideoPlayerData catalogue = ParseVideoPlayerData(text);
    // Only path building is asked of this object, and the loop below writes no file under its
    // root.
    const FileUtils files{"/fuzz/data", nullptr, nullptr};
    const std::filesystem::path root = files.GetCacheRootPath();
    std::set<std::string> names;
    for (const MediaButtonInfo& row : catalogue.mediaButtonInfo) {
        // insert reports false for a name already in the set, so a repeated name stops the run;
        // two such rows would build the same cache path.
        FUZZ_CHECK(names.insert(row.fileDownloadName).second, "no two rows share a cached video");
        // Cutting must be stable: a name already cut has to pass through a second cut unchanged.
        FUZZ_CHECK(gui::CutForDisplay(row.mediaName) == row.mediaName,
                   "a row's name comes out cut to what is shown");
        FUZZ_CHECK(fuzz::IsPlainFileName(row.fileDownloadName),
                   "a row's fileDownloadName is a plain file name");
        // The limit counts bytes, not characters. ".webm" is the longer of the two extensions
        // tried below, so a name may take at most 250 bytes and its ".mp4" file fits as well.
        FUZZ_CHECK(row.fileDownloadName.size() + std::strlen(".webm") <= 255,
                   "a row's video file name fits the file system");
        CheckColor(row.colorCodeForThumbBG);
        CheckExtension(row.mediaDownloadableUrl);
        for (const char* extension : {".webm", ".mp4"}) {
            const std::filesystem::path file = files.GetVideoFilePath(Row(row.fileDownloadName, extension));
            // Two steps up from the file must reach the root: one leaves the file name, the other
            // the video's own folder. A deeper or shallower path fails.
            FUZZ_CHECK(file.parent_path().parent_path() == root,
                       "a video lies in its folder below the cache root");
            FUZZ_CHECK(file.filename() == row.fileDownloadName + extension, "a video's file is its name");
        }
    }
    return 0;
}
