// One promoted app of the promo catalogue: its name, image links and store links, and
// the thumbnail and large image once loaded. Records are shared (PromoAppList) between
// the catalogue, the hub and the dialogs, so an image loaded once is seen by all.
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Sprite.h"

namespace promo {

class PromoApps;

class PromoApp {
public:
    // Bound to `promoApps`, whose list type decides where the lazy large image comes from.
    PromoApp(std::string name, std::string thumbnailUrl, std::string imageUrl, std::string googleUrl,
             std::string amazonUrl, std::string appleUrl, const PromoApps* promoApps);

    std::string name;
    std::string thumbnailUrl;
    std::string imageUrl;
    std::string googleUrl;
    // Kept in the cache file; the app opens only the Google link.
    std::string amazonUrl;
    std::string appleUrl;

    const gui::SpritePtr& thumbnail() const { return _thumbnail; }
    // The large image, read on first use when nothing set it: from the promo cache folder
    // for a cached or fresh list, from the bundle for the packaged one. May be null.
    const gui::SpritePtr& image();
    const std::string& promoUrl() const { return googleUrl; }
    // "file://" + `cacheFolder` + "/promo/", the file-URL prefix of the promo cache folder.
    static std::string promoDir(const std::filesystem::path& cacheFolder);

    // The name as it forms file names in the promo cache folder (see PromoFileName.h):
    // PromoFileName(name) until the list it belongs to sets one that no other app of the
    // list has (AssignFileNames).
    const std::string& FileName() const { return _fileName; }
    void SetFileName(std::string fileName) { _fileName = std::move(fileName); }

    // An empty texture (an unreadable image) leaves no sprite.
    void SetThumbnail(gui::ImageData texture);
    void SetImage(gui::ImageData texture);
    void SetThumbnail(gui::SpritePtr sprite) { _thumbnail = std::move(sprite); }
    void SetImage(gui::SpritePtr sprite) { _image = std::move(sprite); }

private:
    // Reads as absent once the catalogue is gone.
    engine::Handle<const PromoApps> _promoApps;
    std::string _fileName;
    gui::SpritePtr _thumbnail;
    gui::SpritePtr _image;
};

using PromoAppList = std::vector<std::shared_ptr<PromoApp>>;

// Gives every app of `apps` a file name no other app of the list shares (PromoFileNames).
void AssignFileNames(const PromoAppList& apps);

}  // namespace promo
