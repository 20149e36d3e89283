/*
 * Fills the promo list from the cache, the packaged copy or the CDN and hands it out through
 * Deliver, which sets the list and its type together. LoadOld falls back to LoadDefault when the
 * cache yields no apps; CheckForNewPromo works separately and writes the cache that a later
 * LoadOld reads. The type then steers where large images are loaded from. The work runs as
 * coroutines on the owner component, with their handles kept so that the destructor can stop them.
 */
#include "promo/PromoApps.h"

#include <algorithm>
#include <system_error>

#include "BuildConfig.h"
#include "files/BatchDownload.h"
#include "files/FileUtils.h"
#include "platform/engine/World.h"
#include "platform/services/AtomicFileWriter.h"
#include "platform/services/FolderBelow.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/ResourceBundle.h"
#include "promo/PromoJson.h"
#include "settings/AppGlobalConst.h"
#include "settings/UserSetting.h"

namespace promo {

namespace {

using services::Log::Error;
using services::Log::Info;

// Gives one URL per app in list order; the callers pair the downloaded images with the apps by
// index.
std::vector<std::string> CacheUrls(const std::string& prefix, const PromoAppList& apps, const char* suffix) {
    std::vector<std::string> urls;
    for (const auto& app : apps) urls.push_back(prefix + app->FileName() + suffix);
    return urls;
}

// Serves the log messages only; LoadDefault reads the packaged catalogue as the asset "promo".
std::string StreamingAssetPath(const services::ResourceBundle* bundle) {
    return (bundle ? bundle->Root().string() : std::string()) + "/promo.json";
}

// Below the cache folder no symbolic link is followed, so a planted one cannot redirect a write.
services::ErrorOr<> WriteFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& path,
                              std::span<const uint8_t> bytes) {
    return AtomicFileWriter::Write(cacheFolder, path, bytes);
}

services::ErrorOr<> WriteFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& path,
                              const std::string& text) {
    return WriteFile(cacheFolder, path,
                     std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Absent when there is no cache file or it is empty. The cache was written from a
// download, so it is held to the download's bounds.
std::optional<ParsedApps> ReadCacheFile(const std::filesystem::path& file, const PromoApps& owner) {
    // With an error code a missing file does not throw; the size test is then skipped and the read
    // below decides. A file of exactly 1,048,576 bytes passes, one byte more is refused before it
    // is read.
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(file, error);
        !error && size > PromoApps::MAX_CATALOGUE_BYTES)
        return services::Fail("larger than " + std::to_string(PromoApps::MAX_CATALOGUE_BYTES) + " bytes");
    const auto text = services::FolderBelow::ReadFile(owner.platform().cacheFolder, file);
    // A failed read is logged but returned as absent, so a file that merely could not be read is
    // not deleted as corrupt.
    if (!text) Error("[promo] " + text.error().message);
    if (!text || !*text || (*text)->empty()) return std::nullopt;
    ParsedApps parsed = ParseCache(**text, &owner);
    // A list of 64 apps is accepted and one of 65 refused.
    if (parsed && parsed->size() > PromoApps::MAX_APPS)
        parsed = services::Fail("more than " + std::to_string(PromoApps::MAX_APPS) + " apps");
    return parsed;
}

}  // namespace

PromoApps::PromoApps(engine::Component& owner, const services::Platform& platform, FileUtils& files,
                     const AppGlobalConst& constants)
    : _owner(owner.handle()),
      _platform(platform),
      _files(files),
      _constants(constants),
      _local_prefix(PromoApp::promoDir(platform.cacheFolder)) {}

// The tasks use this object through `this`, so those still running must be stopped before it goes.
// The owner is reached through a handle because it may have been destroyed first.
PromoApps::~PromoApps() {
    if (engine::Component* owner = _owner.Get())
        for (const engine::TaskHandle& task : _tasks)
            if (task.running()) owner->StopCoroutine(task);
}

std::string PromoApps::CatalogueUrl(const services::ResourceBundle* bundle) {
    return services::ResolveBundleUrl(bundle, std::string(build_config::PROMO_ROOT) + CATALOGUE_PATH);
}

std::filesystem::path PromoApps::CacheFilePath() const { return _platform.cacheFolder / CACHE_FILE; }

std::filesystem::path PromoApps::CacheFolderPath() const { return _platform.cacheFolder / CACHE_FOLDER; }

void PromoApps::StartTask(engine::Task task) {
    // Finished tasks are dropped at each start, so the list does not grow with every load.
    std::erase_if(_tasks, [](const engine::TaskHandle& t) { return !t.running(); });
    // Once the owner is gone the task is not started, and its callbacks are not called.
    if (engine::Component* owner = _owner.Get()) _tasks.push_back(owner->StartCoroutine(std::move(task)));
}

void PromoApps::LoadExisting() { StartTask(LoadOld()); }

void PromoApps::CheckForUpdate() { StartTask(CheckForNewPromo()); }

// The list and type are in place before the event, so a subscriber that calls apps() or a record's
// image() sees the new state. The event carries a local copy of the list, which stays intact if a
// subscriber causes `_apps` to be replaced during the call.
void PromoApps::Deliver(PromoAppList apps, PromoType type) {
    _apps = std::move(apps);
    _promoType = type;
    const PromoAppList delivered = _apps;
    promoLoaded.Invoke(delivered);
}

engine::Task PromoApps::LoadOld() {
    Info("[promo] prefix = " + _local_prefix);
    const std::filesystem::path cacheFile = CacheFilePath();
    PromoAppList apps;
    // An absent cache and a refused one both leave `apps` empty and end in the packaged list; the
    // refused file is also removed.
    if (std::optional<ParsedApps> read = ReadCacheFile(cacheFile, *this)) {
        if (*read) {
            apps = std::move(**read);
        } else {
            Info("[promo] Failed to load promo. " + read->error().message +
                 ". Cached file may be corrupt. Deleting it..");
            std::error_code ignored;
            // The error code keeps a failed removal from throwing; the packaged list is loaded all
            // the same.
            std::filesystem::remove(cacheFile, ignored);
        }
        Info("[promo] Found " + std::to_string(apps.size()) + " promo apps in cached file " +
             cacheFile.string());
    }

    // A readable cache that lists no apps also counts as empty.
    if (apps.empty()) {
        co_await LoadDefault();
        co_return;
    }
    // The success callback may hold `apps` by reference because this coroutine stays suspended,
    // with its locals alive, until the download is over. On failure the callback only logs, so no
    // list is delivered.
    co_await files::BatchDownload(CacheUrls(_local_prefix, apps, "_thumbnail.png"), _platform.http,
                                  _platform.images)
        .Download(
            nullptr,
            [this, &apps](std::vector<files::EncodedImage> thumbnails) {
                for (size_t i = 0; i < apps.size(); ++i)
                    apps[i]->SetThumbnail(thumbnails[i].Decode(MAX_THUMBNAIL_SIDE));
                Info("[promo] old loaded");
                Deliver(std::move(apps), PromoType::CACHED);
            },
            [](const std::string& message) { Info("[promo] Failed to download. " + message); });
}

// Delivers the packaged list whole or not at all: one missing thumbnail ends the load without
// raising promoLoaded.
engine::Task PromoApps::LoadDefault() {
    const std::string path = StreamingAssetPath(_platform.bundle);
    Info("[promo] Loading promo from streaming asset file " + path);
    const std::optional<std::string> text = _files.GetAsset<std::optional<std::string>>("promo");
    co_await engine::NextFrame{};

    ParsedApps parsed = text ? ParseCatalogue(*text, this) : services::Fail("no packaged catalogue");
    PromoAppList apps;
    if (parsed) {
        apps = std::move(*parsed);
        Info(CacheJson(apps));
    } else {
        Info("[promo] Failed to parse promo file at " + path + " Error: " + parsed.error().message +
             ". File contents:\n" + text.value_or(""));
    }
    Info("[promo] Found " + std::to_string(apps.size()) + " promo apps in default file " + path);
    if (apps.empty()) co_return;

    std::vector<gui::SpritePtr> thumbnails;
    for (const auto& app : apps)
        thumbnails.push_back(_files.GetAsset<gui::SpritePtr>("promo/" + app->name + "_thumbnail"));
    // One thumbnail is checked per frame, so a list of five takes five frames. No record is
    // touched until all have been found.
    for (size_t i = 0; i < apps.size(); ++i) {
        co_await engine::NextFrame{};
        if (!thumbnails[i]) {
            Info("[promo] Failed to load default thumbnail resource " + apps[i]->name);
            co_return;
        }
    }
    for (size_t i = 0; i < apps.size(); ++i) apps[i]->SetThumbnail(thumbnails[i]);
    Deliver(std::move(apps), PromoType::DEFAULT);
}

engine::Task PromoApps::CheckForNewPromo() {
    const std::string url = CatalogueUrl(_platform.bundle);
    services::IHttpClient* http = _platform.http;
    // Without an HTTP client the request is null and is treated like an empty answer. The body
    // limit bounds the download itself, before anything is parsed.
    std::shared_ptr<services::IHttpRequest> request =
        http ? http->Get(url, services::HttpRequestOptions{.maxBodyBytes = MAX_CATALOGUE_BYTES}) : nullptr;
    if (request) co_await engine::WaitFor(request);

    // A missing request, a network error, an HTTP error and an empty body all end as empty text
    // and leave the current list and cache as they are. `answered` tells a failed request from an
    // empty body for the log.
    const bool answered = request && !request->IsNetworkError() && !request->IsHttpError();
    const std::string text = answered ? request->Text() : std::string();
    if (text.empty()) {
        if (request && !answered) Info("[promo] Promo request failed: " + request->Error());
        Info("[promo] Promo file not found at " + url);
        Info("Finally..!!");
        co_return;
    }
    ParsedApps parsed = ParseCatalogue(text, this);
    // Each check turns a bad list into an error, which skips the checks after it and leads to the
    // single exit below. They must come before the image URLs are collected, so a refused list
    // causes no image requests.
    if (parsed && parsed->size() > MAX_APPS) {
        Error("[promo] Promo file lists " + std::to_string(parsed->size()) + " apps, more than " +
              std::to_string(MAX_APPS));
        parsed = services::Fail("too many apps");
    }
    if (parsed && !ImageLinksAllowed(*parsed, url)) {
        Error("[promo] Promo file links images outside the web");
        parsed = services::Fail("image links outside the web");
    }
    if (!parsed) {
        Error("[promo] Promo file poorly formatted.");
        Info("Finally..!!");
        co_return;
    }
    Info("Finally..!!");

    PromoAppList apps = std::move(*parsed);
    // Failing to open the folder is only logged, since the new list can be shown without being
    // cached.
    if (const auto folder = services::FolderBelow::Open(_platform.cacheFolder, CacheFolderPath(), true);
        !folder)
        Error("[promo] Cannot create " + CacheFolderPath().string() + ": " + folder.error().message);

    std::vector<std::string> urls;
    // All thumbnails come first, then all large images, and WriteCache depends on this order. For
    // three apps, entries 0 to 2 are thumbnails and 3 to 5 large images.
    for (const auto& app : apps) urls.push_back(app->thumbnailUrl);
    for (const auto& app : apps) urls.push_back(app->imageUrl);
    // The image download is a task of its own and this coroutine does not wait for it. The
    // callback therefore captures `apps` by value; a reference would dangle once this coroutine
    // has finished.
    StartTask(
        files::BatchDownload(std::move(urls), _platform.http, _platform.images)
            .Download(
                nullptr,
                [this, apps](std::vector<files::EncodedImage> textures) {
                    // The cache is written before the list is delivered: WriteCache sets the
                    // thumbnails subscribers will show, and writes the large images that image()
                    // reads from the cache folder for a FRESH list.
                    WriteCache(apps, textures);
                    Deliver(apps, PromoType::FRESH);
                    Info("[promo] New promo loaded");
                },
                [](const std::string& message) { Info("[promo] Failed to download promo. " + message); }));
    UserSetting(*_platform.preferences).SetPromoVersion(_constants.PROMO_VERSION);
}

// One image is decoded at a time and dropped before the next: a thumbnail is shrunk to
// what is shown, kept as the app's sprite and written as kept; a large image is encoded
// straight from its decoded pixels and written. So a batch of large images never stands
// decoded together, however many apps it has.
void PromoApps::WriteCache(const PromoAppList& apps, const std::vector<files::EncodedImage>& textures) {
    const std::filesystem::path folder = CacheFolderPath();
    const size_t count = apps.size();
    // Starts as success and keeps the first failure, after which no more files are written.
    services::ErrorOr<> written;
    // Runs over both halves of the batch, with `i % count` naming the app: for three apps, index 4
    // is the large image of app 1.
    for (size_t i = 0; i < 2 * count; ++i) {
        const bool thumbnail = i < count;
        // Large images are decoded here just to be written, so after a failure there is nothing
        // left to do for them. Thumbnails continue, because the list needs them on screen even
        // without a cache.
        if (!thumbnail && !written) break;
        gui::ImageData image;
        std::vector<uint8_t> png;
        if (thumbnail) {
            image = textures[i].Decode(MAX_THUMBNAIL_SIDE);
            // The batch that brought the textures checked them with this codec.
            if (written) png = _platform.images->EncodePng(image);
        } else {
            png = textures[i].EncodePng();
        }
        if (written) {
            const std::string name =
                apps[i % count]->FileName() + (thumbnail ? "_thumbnail.png" : "_image.png");
            // An empty result from the encoder counts as a failed write, so no empty image file is
            // left in the cache.
            written = png.empty() ? services::Fail("cannot encode " + name)
                                  : WriteFile(_platform.cacheFolder, folder / name, png);
        }
        // This has to follow the encoding, as it moves the pixels away.
        if (thumbnail) apps[i]->SetThumbnail(std::move(image));
    }
    // The catalogue file is replaced last, so after a failure the previous one stays in place. An
    // empty list skips the loop and writes just this file.
    if (written) written = WriteFile(_platform.cacheFolder, CacheFilePath(), CacheJson(apps));
    if (!written) Error("[promo] Failed to write the promo cache: " + written.error().message);
}

void PromoApps::LoadImages(ProgressCallback progress, CompleteCallback complete, ErrorCallback error) {
    // DEFAULT is also the type before any list is delivered; the list is then empty and `complete`
    // is called without loading anything.
    if (_promoType == PromoType::DEFAULT) {
        StartTask(LoadImageResources(std::move(complete), std::move(error)));
        return;
    }
    // The callback works on this copy, so the images still match their apps by index if another
    // list is delivered during the download.
    const PromoAppList apps = _apps;
    StartTask(
        files::BatchDownload(CacheUrls(_local_prefix, apps, "_image.png"), _platform.http, _platform.images)
            .Download(
                std::move(progress),
                [this, apps, complete](std::vector<files::EncodedImage> images) {
                    for (size_t i = 0; i < apps.size(); ++i)
                        apps[i]->SetImage(images[i].Decode(MAX_IMAGE_SIDE));
                    _promoType = PromoType::CACHED;
                    Info("[promo] Cached images loaded");
                    // Called last, so the callback finds the images set and the type updated.
                    if (complete) complete();
                },
                [error](const std::string& message) {
                    Info("[promo] Failed to download. " + message);
                    if (error) error(message);
                }));
}

// Follows LoadDefault: one picture is checked per frame, and the first missing one calls `error`
// and leaves all records unchanged. Exactly one of the two callbacks is called if the task runs to
// its end.
engine::Task PromoApps::LoadImageResources(CompleteCallback complete, ErrorCallback error) {
    const PromoAppList apps = _apps;
    std::vector<gui::SpritePtr> images;
    for (const auto& app : apps)
        images.push_back(_files.GetAsset<gui::SpritePtr>("promo/" + app->name + "_image"));
    for (size_t i = 0; i < apps.size(); ++i) {
        co_await engine::NextFrame{};
        if (!images[i]) {
            Info("[promo] Failed to load default image resources.");
            if (error) error("Failed to load " + apps[i]->name);
            co_return;
        }
    }
    for (size_t i = 0; i < apps.size(); ++i) apps[i]->SetImage(images[i]);
    if (complete) complete();
}

}  // namespace promo
