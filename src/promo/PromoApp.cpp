/*
 * Turns the textures of a promoted app into sprites and settles where its large image is read
 * from. The sprites stay in the record, so image() loads at most until it first succeeds. The file
 * name ties a record to its files in the cache folder, so AssignFileNames has to run on a list
 * before paths are built from it.
 */
#include "promo/PromoApp.h"

#include "files/FileUtils.h"
#include "files/Loader.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "promo/PromoApps.h"
#include "promo/PromoFileName.h"

namespace promo {

namespace {

gui::SpritePtr MakeSprite(const std::string& name, gui::ImageData texture) {
    if (texture.width <= 0 || texture.height <= 0 || !texture.pixels) return nullptr;
    // Sprites are drawn centred in their rectangle, so the whole texture with a centred pivot
    // is simply the sprite of the texture.
    return std::make_shared<const gui::Sprite>(name, std::move(texture));
}

}  // namespace

// The file name is made from the member, not from the parameter of the same name, which has
// already been moved from. This relies on `name` being declared before `_fileName`.
PromoApp::PromoApp(std::string name, std::string thumbnailUrl, std::string imageUrl, std::string googleUrl,
                   std::string amazonUrl, std::string appleUrl, const PromoApps* promoApps)
    : name(std::move(name)),
      thumbnailUrl(std::move(thumbnailUrl)),
      imageUrl(std::move(imageUrl)),
      googleUrl(std::move(googleUrl)),
      amazonUrl(std::move(amazonUrl)),
      appleUrl(std::move(appleUrl)),
      _fileName(PromoFileName(this->name)) {
    _promoApps = engine::Handle<const PromoApps>(promoApps);
}

std::string PromoApp::promoDir(const std::filesystem::path& cacheFolder) {
    return "file://" + cacheFolder.string() + "/" + PromoApps::CACHE_FOLDER + "/";
}

const gui::SpritePtr& PromoApp::image() {
    if (_image) return _image;
    const PromoApps* owner = _promoApps.Get();
    // Without its catalogue the record cannot tell where to read, so the null sprite is returned.
    if (!owner) return _image;
    if (owner->promoType() == PromoApps::PromoType::DEFAULT) {
        // Packaged pictures go by the plain name and cached ones by the file name: "My App" is
        // looked up here as "promo/My App/My App_image", but in the cache folder as
        // "My_App_image.png".
        _image = owner->files().GetAsset<gui::SpritePtr>("promo/" + name + "/" + name + "_image");
    } else {
        const std::string location = promoDir(owner->platform().cacheFolder) + FileName() + "_image.png";
        services::Log::Info("[promo] Loading tex " + location);
        _image = MakeSprite(
            FileName() + "_image",
            files::Loader::LoadTexture(location, owner->platform().http, owner->platform().images));
    }
    // A failed load leaves the sprite null, so the next call tries again.
    return _image;
}

void PromoApp::SetThumbnail(gui::ImageData texture) {
    _thumbnail = MakeSprite(FileName() + "_thumbnail", std::move(texture));
}

void PromoApp::SetImage(gui::ImageData texture) {
    _image = MakeSprite(FileName() + "_image", std::move(texture));
}

// Results match the apps by index. For "My App" and "My_App" the second keeps "My_App", as its
// name is already a file name, and the first gets "My_App~" with 16 hex digits.
void AssignFileNames(const PromoAppList& apps) {
    std::vector<std::string> names;
    for (const auto& app : apps) names.push_back(app->name);
    const std::vector<std::string> files = PromoFileNames(names);
    for (size_t i = 0; i < apps.size(); ++i) apps[i]->SetFileName(files[i]);
}

}  // namespace promo
