// The video cache layout and the app's route to the resource bundle.
// Cache: <data folder>/PlayLocalFolder/<name>/<name><extension>, one folder per video
// holding exactly its file. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/AudioClip.h"
#include "files/IMedia.h"
#include "platform/services/Error.h"
#include "platform/ui/Sprite.h"

class FileUtils {
public:
    static constexpr const char* CACHE_FOLDER = "PlayLocalFolder";

    // <data folder>/PlayLocalFolder
    static std::string GetCacheRootPath();
    static std::string GetVideoFilePath(const IMedia& media);
    static std::string GetVideoFilePath(const IMedia& media, const std::string& ext);
    static std::string GetVideoFolderPath(const IMedia& media);
    // Creates the media's folder if needed and writes `bytes` to `name`, replacing any file
    // there. The bytes go to a synced temporary file beside it first and are renamed over
    // it, so a video file is either whole or absent, even if the process dies mid-write.
    // No symbolic link below the data folder is followed. A failure is also logged.
    static services::ErrorOr<> WriteFile(const IMedia& media, const std::string& name,
                                         const std::vector<uint8_t>& bytes);
    // Deletes the temporaries of writes that never finished (the app was killed mid-write).
    // Call when no write is under way, e.g. before the grid reads the cache.
    static void RemoveUnfinishedWrites();
    // Deletes the folder `path` (below the data folder) with everything in it; a symbolic
    // link is refused, never followed. Logs a missing folder.
    static void DeleteFolder(const std::string& path);
    // Deletes the file at `path` (below the data folder) if there is one; logs a failure.
    static void DeleteFile(const std::string& path);
    // Whether a regular file is at `path` (below the data folder), reached without a
    // symbolic link: a linked cache folder, video folder or file holds no video.
    static bool CheckIfExist(const std::string& path);
    // While one lives, CheckIfExist answers no for a file in a video folder that the cache
    // did not hold when it was made, without asking the disk: one listing of the cache
    // instead of a look per file, for a pass over every video during which nothing is
    // written. A file in a listed folder is still looked for.
    class CacheListing {
    public:
        CacheListing();
        ~CacheListing();
        CacheListing(const CacheListing&) = delete;
        CacheListing& operator=(const CacheListing&) = delete;

    private:
        friend class FileUtils;
        // Nothing when the cache could not be listed: every file is then looked for.
        std::optional<std::unordered_set<std::string>> _folders;
        std::string _prefix;  // the cache root and a separator
        const CacheListing* _outer;
    };
    // The last path segment's text from its last "." on; empty without a dot or when the
    // dot ends the segment.
    static std::string GetExtension(const std::string& mediaFileUrl);

    // One asset by bundle path; nothing (null / nullopt) when absent. Defined for
    // gui::SpritePtr (shared between callers), std::optional<std::string> (text) and
    // std::optional<AudioClip>.
    template <class T>
    static T GetAsset(const std::string& filePath);
    // Every asset directly under the folder, in the bundle's order. Defined for
    // gui::SpritePtr and AudioClip.
    template <class T>
    static std::vector<T> GetAllAssets(const std::string& filePath);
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
