// The promo catalogue: the list of the maker's other apps that the more-apps dialog and
// the settings dialog present, and where it came from. At start it loads the copy kept in
// the data folder (the cache file "promo.json" and the images in the folder "promo"), or
// the one packaged in the bundle; on request it downloads the catalogue from the content
// CDN with its images and replaces the cache. Each time a list is ready, promoLoaded is
// raised with it.
//
// Threading: main thread only. The loads run as frame tasks on the owner component (the
// hub) and stop with it or with the catalogue; callbacks and promoLoaded are raised on
// the main thread, in subscription order. The cache reads block the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/EncodedImage.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"
#include "promo/PromoApp.h"

class AppGlobalConst;
class FileUtils;

namespace services {
struct Platform;
class ResourceBundle;
}  // namespace services

namespace promo {

class PromoApps : public engine::Object {
public:
    enum class PromoType : int32_t { DEFAULT = 0, CACHED = 1, FRESH = 2 };

    using ProgressCallback = std::function<void(float)>;
    using CompleteCallback = std::function<void()>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    static constexpr const char* CACHE_FILE = "promo.json";
    static constexpr const char* CACHE_FOLDER = "promo";
    static constexpr const char* CATALOGUE_PATH = "/qb/rhymes/android/plumwood/moreapps.json";
    // A real catalogue is a few kilobytes; a larger answer is refused.
    static constexpr std::size_t MAX_CATALOGUE_BYTES = 1024 * 1024;
    // Every app costs two requests in flight at once; a longer downloaded list is refused.
    static constexpr std::size_t MAX_APPS = 64;
    // The pixels a list keeps: no screen shows a thumbnail or a large image bigger, so
    // every app together holds at most MAX_APPS x (512² + 1024²) pixels decoded, whatever
    // size the images come in. Beyond that one image is decoded at a time.
    static constexpr int MAX_THUMBNAIL_SIDE = 512;
    static constexpr int MAX_IMAGE_SIDE = 1024;

    engine::Event<const PromoAppList&> promoLoaded;

    // Reads and writes its cache with the platform's folders, bundle and HTTP client; the
    // packaged list and its pictures come through `files`; a download stores the
    // constants' promo version as the user's.
    PromoApps(engine::Component& owner, const services::Platform& platform, FileUtils& files,
              const AppGlobalConst& constants);
    ~PromoApps();

    const services::Platform& platform() const { return _platform; }
    FileUtils& files() const { return _files; }
    const PromoAppList& apps() const { return _apps; }
    PromoType promoType() const { return _promoType; }

    // The build's promo root + CATALOGUE_PATH, resolved in `bundle`; remote changes of the
    // CDN path do not move it.
    static std::string CatalogueUrl(const services::ResourceBundle* bundle);
    std::filesystem::path CacheFilePath() const;
    std::filesystem::path CacheFolderPath() const;

    // Starts LoadOld() on the owner.
    void LoadExisting();
    // Starts CheckForNewPromo() on the owner.
    void CheckForUpdate();
    // Loads the large image of every app of the current list: from the bundle for the
    // packaged list (no progress calls), else from the promo cache folder, after which the
    // list counts as cached. Each callback may be empty.
    void LoadImages(ProgressCallback progress, CompleteCallback complete, ErrorCallback error);

    // The cached copy, or LoadDefault() when the cache holds no apps. A corrupt cache
    // file is deleted.
    engine::Task LoadOld();
    // The packaged copy.
    engine::Task LoadDefault();
    // Downloads the catalogue and its images; on success they replace the cache and the
    // list. The user's promo version takes the remote one as soon as the images are asked
    // for, whatever comes of it.
    engine::Task CheckForNewPromo();
    engine::Task LoadImageResources(CompleteCallback complete, ErrorCallback error);

private:
    void StartTask(engine::Task task);
    void Deliver(PromoAppList apps, PromoType type);
    // Gives every app its thumbnail and writes the downloaded images, then the cache file;
    // writing stops (logged) at the first write that fails, so the cache file never names
    // images that were not written.
    void WriteCache(const PromoAppList& apps, const std::vector<files::EncodedImage>& textures);

    PromoAppList _apps;
    engine::Handle<engine::Component> _owner;
    const services::Platform& _platform;
    FileUtils& _files;
    const AppGlobalConst& _constants;
    std::string _local_prefix;
    PromoType _promoType = PromoType::DEFAULT;
    std::vector<engine::TaskHandle> _tasks;
};

}  // namespace promo
