// The video cache layout and the app's route to the resource bundle. One is made by the
// hub from the platform's data folder and bundle and handed to whatever reads the cache
// or the bundle; it keeps the sprites it loaded shared between callers.
// Cache: <data folder>/PlayLocalFolder/<name>/<name><extension>, one folder per video
// holding exactly its file. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/AudioClip.h"
#include "files/IMedia.h"
#include "platform/services/Error.h"
#include "platform/ui/Sprite.h"

namespace gui {
class SpriteCache;
}
namespace services {
class IImageCodec;
class ResourceBundle;
}  // namespace services

class FileUtils {
public:
    static constexpr const char* CACHE_FOLDER = "PlayLocalFolder";

    // The cache lies below `dataFolder`; without a bundle every asset is absent, without a
    // codec every picture. Both must outlive this.
    FileUtils(std::filesystem::path dataFolder, const services::ResourceBundle* bundle,
              const services::IImageCodec* images);
    ~FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // <data folder>/PlayLocalFolder
    std::string GetCacheRootPath() const;
    std::string GetVideoFilePath(const IMedia& media) const;
    std::string GetVideoFilePath(const IMedia& media, const std::string& ext) const;
    std::string GetVideoFolderPath(const IMedia& media) const;
    // Creates the media's folder if needed and writes `bytes` to `name`, replacing any file
    // there. The bytes go to a synced temporary file beside it first and are renamed over
    // it, so a video file is either whole or absent, even if the process dies mid-write.
    // No symbolic link below the data folder is followed. A failure is also logged.
    services::ErrorOr<> WriteFile(const IMedia& media, const std::string& name,
                                  const std::vector<uint8_t>& bytes) const;
    // Deletes the temporaries of writes that never finished (the app was killed mid-write).
    // Call when no write is under way, e.g. before the grid reads the cache.
    void RemoveUnfinishedWrites() const;
    // Deletes the folder `path` (below the data folder) with everything in it; a symbolic
    // link is refused, never followed. Logs a missing folder.
    void DeleteFolder(const std::string& path) const;
    // Deletes the file at `path` (below the data folder) if there is one; logs a failure.
    void DeleteFile(const std::string& path) const;
    // Whether a regular file is at `path` (below the data folder), reached without a
    // symbolic link: a linked cache folder, video folder or file holds no video. Each
    // link is logged once.
    bool CheckIfExist(const std::string& path);
    // While one lives, CheckIfExist answers no for a file in a video folder that the cache
    // did not hold when it was made, without asking the disk: one listing of the cache
    // instead of a look per file, for a pass over every video during which nothing is
    // written. A file in a listed folder is still looked for.
    class CacheListing {
    public:
        explicit CacheListing(FileUtils& files);
        ~CacheListing();
        CacheListing(const CacheListing&) = delete;
        CacheListing& operator=(const CacheListing&) = delete;

    private:
        friend class FileUtils;
        FileUtils& _files;
        // Nothing when the cache could not be listed: every file is then looked for.
        std::optional<std::unordered_set<std::string>> _folders;
        std::string _prefix;  // the cache root and a separator
        const CacheListing* _outer;
    };
    // The last path segment's text from its last "." on; empty without a dot or when the
    // dot ends the segment.
    static std::string GetExtension(const std::string& mediaFileUrl);

    // The bundle the assets come from; null without one.
    const services::ResourceBundle* bundle() const { return _bundle; }

    // One asset by bundle path; nothing (null / nullopt) when absent. Defined for
    // gui::SpritePtr (shared between callers), std::optional<std::string> (text) and
    // std::optional<AudioClip>.
    template <class T>
    T GetAsset(const std::string& filePath);
    // Every asset directly under the folder, in the bundle's order. Defined for
    // gui::SpritePtr and AudioClip.
    template <class T>
    std::vector<T> GetAllAssets(const std::string& filePath);

private:
    // Made on the first sprite asked for; null without a bundle.
    gui::SpriteCache* Sprites();

    const std::filesystem::path _dataFolder;
    const services::ResourceBundle* const _bundle;
    const services::IImageCodec* const _images;
    std::unique_ptr<gui::SpriteCache> _sprites;
    // What CheckIfExist has logged: every redraw asks again.
    std::set<std::string> _told;
    // The listing CheckIfExist answers from; the innermost one alive.
    const CacheListing* _listing = nullptr;
};

template <>
gui::SpritePtr FileUtils::GetAsset<gui::SpritePtr>(const std::string& filePath);
template <>
std::optional<std::string> FileUtils::GetAsset<std::optional<std::string>>(const std::string& filePath);
template <>
std::vector<gui::SpritePtr> FileUtils::GetAllAssets<gui::SpritePtr>(const std::string& filePath);
template <>
std::optional<AudioClip> FileUtils::GetAsset<std::optional<AudioClip>>(const std::string& filePath);
template <>
std::vector<AudioClip> FileUtils::GetAllAssets<AudioClip>(const std::string& filePath);
