#include "files/FileUtils.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/FolderBelow.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/ResourceBundle.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/SpriteCache.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kAudioExtensions = {".ogg", ".wav", ".mp3", ".flac"};

// Sprites are shared by every caller of the same bundle; a new bundle starts a new cache.
gui::SpriteCache* Sprites() {
    static std::unique_ptr<gui::SpriteCache> cache;
    const services::ResourceBundle* bundle = services::Platform::Current().bundle;
    if (!bundle) return nullptr;
    // Equal addresses mean the cached bundle is the live one, so reading its root is safe.
    if (!cache || &cache->Bundle() != bundle || cache->Bundle().Root() != bundle->Root())
        cache = std::make_unique<gui::SpriteCache>(*bundle, gui::DecodeImageFile, gui::ReadImageFileSize);
    return cache.get();
}

// The listing CheckIfExist answers from; the innermost one alive.
const FileUtils::CacheListing* g_listing = nullptr;

}  // namespace

FileUtils::CacheListing::CacheListing() : _prefix(GetCacheRootPath() + '/'), _outer(g_listing) {
    auto root =
        services::FolderBelow::Open(services::Platform::Current().dataFolder, GetCacheRootPath(), false);
    if (root) {
        const std::vector<std::string> names = root->Names();
        _folders.emplace(names.begin(), names.end());
    } else if (root.error().code == ENOENT) {
        _folders.emplace();  // no cache yet: nothing in it
    }
    g_listing = this;
}

FileUtils::CacheListing::~CacheListing() { g_listing = _outer; }

std::string FileUtils::GetCacheRootPath() {
    return (services::Platform::Current().dataFolder / CACHE_FOLDER).string();
}

// Joined as text: a name is a plain file name, and a path object per call costs more than
// the look for the file it names when the grid asks for every row.
std::string FileUtils::GetVideoFolderPath(const IMedia& media) {
    return GetCacheRootPath() + '/' + media.GetMediaDownlaodedName();
}

std::string FileUtils::GetVideoFilePath(const IMedia& media) {
    return GetVideoFilePath(media, media.GetMediaExtension());
}

std::string FileUtils::GetVideoFilePath(const IMedia& media, const std::string& ext) {
    const std::string name = media.GetMediaDownlaodedName();
    return GetCacheRootPath() + '/' + name + '/' + name + ext;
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
    if (g_listing && g_listing->_folders && path.starts_with(g_listing->_prefix)) {
        const size_t end = path.find('/', g_listing->_prefix.size());
        const std::string folder = path.substr(g_listing->_prefix.size(), end - g_listing->_prefix.size());
        if (end != std::string::npos && !g_listing->_folders->contains(folder)) return false;
    }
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
