#include "files/FileUtils.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/FolderBelow.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/ResourceBundle.h"
#include "platform/ui/SpriteCache.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kAudioExtensions = {".ogg", ".wav", ".mp3", ".flac"};

// Sprites are shared by every caller of the same bundle and codec; a new bundle or codec
// starts a new cache.
gui::SpriteCache* Sprites() {
    static std::unique_ptr<gui::SpriteCache> cache;
    static const services::IImageCodec* cacheCodec = nullptr;
    const services::Platform& platform = services::Platform::Current();
    const services::ResourceBundle* bundle = platform.bundle;
    const services::IImageCodec* codec = platform.images;
    if (!bundle || !codec) return nullptr;
    // Equal addresses mean the cached bundle is the live one, so reading its root is safe.
    if (!cache || cacheCodec != codec || &cache->Bundle() != bundle ||
        cache->Bundle().Root() != bundle->Root()) {
        cache = std::make_unique<gui::SpriteCache>(
            *bundle, [codec](const fs::path& path) { return codec->DecodeImageFile(path); },
            [codec](const fs::path& path) { return codec->ReadImageFileSize(path); });
        cacheCodec = codec;
    }
    return cache.get();
}

}  // namespace

std::string FileUtils::GetCacheRootPath() {
    return (services::Platform::Current().dataFolder / CACHE_FOLDER).string();
}

std::string FileUtils::GetVideoFolderPath(const IMedia& media) {
    return (fs::path(GetCacheRootPath()) / media.GetMediaDownlaodedName()).string();
}

std::string FileUtils::GetVideoFilePath(const IMedia& media) {
    return GetVideoFilePath(media, media.GetMediaExtension());
}

std::string FileUtils::GetVideoFilePath(const IMedia& media, const std::string& ext) {
    return (fs::path(GetVideoFolderPath(media)) / (media.GetMediaDownlaodedName() + ext)).string();
}

void FileUtils::RemoveUnfinishedWrites() {
    AtomicFileWriter::RemoveStrayTemporaries(services::Platform::Current().dataFolder, GetCacheRootPath());
}

services::ErrorOr<> FileUtils::WriteFile(const IMedia& media, const std::string& name,
                                         const std::vector<uint8_t>& bytes) {
    const fs::path& root = services::Platform::Current().dataFolder;
    const auto folder = services::FolderBelow::Open(root, GetVideoFolderPath(media), true);
    auto written = folder ? AtomicFileWriter::Write(root, name, bytes) : services::Fail(folder.error());
    if (!written) services::Log::Info(written.error().message);
    return written;
}

void FileUtils::DeleteFolder(const std::string& path) {
    const auto removed = services::FolderBelow::RemoveTree(services::Platform::Current().dataFolder, path);
    if (removed) return;
    if (removed.error().code == ENOENT)
        services::Log::Info("Folder Not Found: " + path);
    else
        services::Log::Info(removed.error().message);
}

void FileUtils::DeleteFile(const std::string& path) {
    const auto removed = services::FolderBelow::RemoveFile(services::Platform::Current().dataFolder, path);
    if (!removed) services::Log::Info(removed.error().message);
}

bool FileUtils::CheckIfExist(const std::string& path) {
    const auto held = services::FolderBelow::HoldsFile(services::Platform::Current().dataFolder, path);
    // Every redraw asks again; a link is told once per run.
    static std::set<std::string> told;
    if (!held && told.insert(held.error().message).second)
        services::Log::Info(held.error().message + "; the video counts as not cached");
    return held.value_or(false);
}

std::string FileUtils::GetExtension(const std::string& mediaFileUrl) {
    auto slash = mediaFileUrl.find_last_of('/');
    std::string segment = slash == std::string::npos ? mediaFileUrl : mediaFileUrl.substr(slash + 1);
    auto dot = segment.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == segment.size()) return "";
    return segment.substr(dot);
}

template <>
gui::SpritePtr FileUtils::GetAsset<gui::SpritePtr>(const std::string& filePath) {
    auto* sprites = Sprites();
    return sprites ? sprites->Load(filePath) : nullptr;
}

template <>
std::optional<std::string> FileUtils::GetAsset<std::optional<std::string>>(const std::string& filePath) {
    const auto* bundle = services::Platform::Current().bundle;
    if (!bundle) return std::nullopt;
    return bundle->LoadText(filePath);
}

template <>
std::vector<gui::SpritePtr> FileUtils::GetAllAssets<gui::SpritePtr>(const std::string& filePath) {
    auto* sprites = Sprites();
    return sprites ? sprites->LoadAll(filePath) : std::vector<gui::SpritePtr>{};
}

template <>
std::optional<AudioClip> FileUtils::GetAsset<std::optional<AudioClip>>(const std::string& filePath) {
    const auto* bundle = services::Platform::Current().bundle;
    if (!bundle) return std::nullopt;
    auto file = bundle->Find(filePath, kAudioExtensions);
    if (!file) return std::nullopt;
    return AudioClip{file->stem().string(), *file};
}

template <>
std::vector<AudioClip> FileUtils::GetAllAssets<AudioClip>(const std::string& filePath) {
    std::vector<AudioClip> clips;
    const auto* bundle = services::Platform::Current().bundle;
    if (!bundle) return clips;
    for (const auto& file : bundle->FindAll(filePath, kAudioExtensions))
        clips.push_back({file.stem().string(), file});
    return clips;
}
