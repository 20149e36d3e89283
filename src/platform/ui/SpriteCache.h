// Loads sprites from the resource bundle (".png", then ".jpg") and shares them: every
// request for the same path gets the one loaded copy while anyone still holds it. A path
// that resolves to nothing, or a file that does not decode, is logged the first time and
// yields nullptr. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/ResourceBundle.h"
#include "platform/ui/Sprite.h"

namespace gui {

class SpriteCache {
public:
    explicit SpriteCache(const services::ResourceBundle& bundle) : _bundle(&bundle) {}

    const services::ResourceBundle& Bundle() const { return *_bundle; }

    SpritePtr Load(const std::string& path);
    // Every sprite directly under the folder `path`, in the bundle's (name) order.
    std::vector<SpritePtr> LoadAll(const std::string& path);

private:
    SpritePtr LoadFile(const std::string& key, const std::filesystem::path& file);

    const services::ResourceBundle* _bundle;
    std::map<std::string, std::weak_ptr<const Sprite>> _loaded;  // by file path
    std::map<std::string, bool> _reported;                       // paths already logged as bad
};

}  // namespace gui
