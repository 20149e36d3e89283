/*
 * Builds the cache's paths from a media's name, changes and checks files below the data folder,
 * and loads assets from the bundle. Paths travel as text, and the file operations hand them on
 * together with the data folder as the root they must stay under. CheckIfExist first consults the
 * innermost live CacheListing, if there is one, and goes to the disk only when that cannot rule
 * the file out. Sprites go through one cache made on first use, while text and audio are looked up
 * in the bundle on each call.
 */
#include "files/FileUtils.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/FolderBelow.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/Log.h"
#include "platform/services/ResourceBundle.h"
#include "platform/ui/SpriteCache.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kAudioExtensions = {".ogg", ".wav", ".mp3", ".flac"};

}  // namespace

FileUtils::FileUtils(fs::path dataFolder, const services::ResourceBundle* bundle,
                     const services::IImageCodec* images)
    : _dataFolder(std::move(dataFolder)), _bundle(bundle), _images(images) {}

// Defined here because the header only declares SpriteCache, and the unique_ptr needs the full
// type to delete it.
FileUtils::~FileUtils() = default;

gui::SpriteCache* FileUtils::Sprites() {
    if (!_bundle || !_images) return nullptr;
    if (!_sprites) {
        // A local copy, so that the callbacks capture the codec pointer itself and not this
        // object.
        const services::IImageCodec* codec = _images;
        _sprites = std::make_unique<gui::SpriteCache>(
            *_bundle, [codec](const fs::path& path) { return codec->DecodeImageFile(path); },
            [codec](const fs::path& path) { return codec->ReadImageFileSize(path); });
    }
    return _sprites.get();
}

std::string FileUtils::GetCacheRootPath() const { return (_dataFolder / CACHE_FOLDER).string(); }

// Joined as text: a name is a plain file name, and a path object per call costs more than
// the look for the file it names when the grid asks for every row.
std::string FileUtils::GetVideoFolderPath(const IMedia& media) const {
    return GetCacheRootPath() + '/' + media.GetMediaDownlaodedName();
}

std::string FileUtils::GetVideoFilePath(const IMedia& media) const {
    return GetVideoFilePath(media, media.GetMediaExtension());
}

std::string FileUtils::GetVideoFilePath(const IMedia& media, const std::string& ext) const {
    const std::string name = media.GetMediaDownlaodedName();
    // The name serves as both folder and file: "a1" with ".mp4" gives <root>/a1/a1.mp4.
    return GetCacheRootPath() + '/' + name + '/' + name + ext;
}

void FileUtils::RemoveUnfinishedWrites() const {
    AtomicFileWriter::RemoveStrayTemporaries(_dataFolder, GetCacheRootPath());
}

services::ErrorOr<> FileUtils::WriteFile(const IMedia& media, const std::string& name,
                                         const std::vector<uint8_t>& bytes) const {
    const auto folder = services::FolderBelow::Open(_dataFolder, GetVideoFolderPath(media), true);
    // When the folder cannot be opened or made, nothing is written and the caller gets that error
    // instead.
    auto written =
        folder ? AtomicFileWriter::Write(_dataFolder, name, bytes) : services::Fail(folder.error());
    if (!written) services::Log::Info(written.error().message);
    return written;
}

void FileUtils::DeleteFolder(const std::string& path) const {
    const auto removed = services::FolderBelow::RemoveTree(_dataFolder, path);
    if (removed) return;
    if (removed.error().code == ENOENT)
        services::Log::Info("Folder Not Found: " + path);
    else
        services::Log::Info(removed.error().message);
}

void FileUtils::DeleteFile(const std::string& path) const {
    const auto removed = services::FolderBelow::RemoveFile(_dataFolder, path);
    if (!removed) services::Log::Info(removed.error().message);
}

FileUtils::CacheListing::CacheListing(FileUtils& files)
    : _files(files), _prefix(files.GetCacheRootPath() + '/'), _outer(files._listing) {
    auto root = services::FolderBelow::Open(files._dataFolder, files.GetCacheRootPath(), false);
    if (root) {
        const std::vector<std::string> names = root->Names();
        _folders.emplace(names.begin(), names.end());
    } else if (root.error().code == ENOENT) {
        // An empty set and no set differ: the empty one rules out every video folder, while after
        // any other error _folders stays unset and CheckIfExist asks the disk.
        _folders.emplace();  // no cache yet: nothing in it
    }
    files._listing = this;
}

// Puts back the listing that was active before, so nested listings must end in the reverse order
// of their making, as local variables do.
FileUtils::CacheListing::~CacheListing() { _files._listing = _outer; }

bool FileUtils::CheckIfExist(const std::string& path) {
    if (_listing && _listing->_folders && path.starts_with(_listing->_prefix)) {
        const size_t end = path.find('/', _listing->_prefix.size());
        // For <root>/a1/a1.mp4 this is "a1". Without a further slash the length is far too large
        // and substr stops at the end of the path; such a path names no video folder, so the test
        // below lets it go on to the disk.
        const std::string folder = path.substr(_listing->_prefix.size(), end - _listing->_prefix.size());
        if (end != std::string::npos && !_listing->_folders->contains(folder)) return false;
    }
    const auto held = services::FolderBelow::HoldsFile(_dataFolder, path);
    // insert reports whether the message is new, so a file that keeps failing in the same way is
    // logged once and not at every redraw.
    if (!held && _told.insert(held.error().message).second)
        services::Log::Info(held.error().message + "; the video counts as not cached");
    return held.value_or(false);
}

std::string FileUtils::GetExtension(const std::string& mediaFileUrl) {
    auto slash = mediaFileUrl.find_last_of('/');
    // Cutting to the last segment first keeps a dot in a folder name out of it: "v1.2/clip" gives
    // "", "v1.2/clip.mp4" gives ".mp4".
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
    if (!_bundle) return std::nullopt;
    return _bundle->LoadText(filePath);
}

template <>
std::vector<gui::SpritePtr> FileUtils::GetAllAssets<gui::SpritePtr>(const std::string& filePath) {
    auto* sprites = Sprites();
    return sprites ? sprites->LoadAll(filePath) : std::vector<gui::SpritePtr>{};
}

template <>
std::optional<AudioClip> FileUtils::GetAsset<std::optional<AudioClip>>(const std::string& filePath) {
    if (!_bundle) return std::nullopt;
    auto file = _bundle->Find(filePath, kAudioExtensions);
    if (!file) return std::nullopt;
    // The stem drops folder and extension, so "AudioClips/PLOP.ogg" becomes "PLOP", the form in
    // which Sounds compares names.
    return AudioClip{file->stem().string(), *file};
}

template <>
std::vector<AudioClip> FileUtils::GetAllAssets<AudioClip>(const std::string& filePath) {
    std::vector<AudioClip> clips;
    if (!_bundle) return clips;
    for (const auto& file : _bundle->FindAll(filePath, kAudioExtensions))
        clips.push_back({file.stem().string(), file});
    return clips;
}
