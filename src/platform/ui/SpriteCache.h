// Loads sprites from the resource bundle (".png", then ".jpg") and shares them: every
// request for the same path gets the one loaded copy while anyone still holds it. A path
// that resolves to nothing, or a file that does not decode, is logged the first time and
// yields nullptr. With a measure function, a file whose header announces its size is
// decoded when first drawn, or on a worker thread (DecodeQueue) as soon as it is held; a
// held sprite drawn before the worker got to it decodes itself then, and one drawn while
// the worker is at it waits for it (a bad body draws nothing and is logged): the grid,
// whose buttons hold their pictures, appears at once, its thumbnails and animation frames
// decoded beside the frame loop. Such a sprite reads its file again whenever it needs its
// pixels again, so a picture loaded and never shown costs no pixels. The functions are passed in by whoever
// knows the image codec (see services/ImageCodec.h), so the toolkit itself does not link against one. Main
// thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ImageCodec.h"
#include "platform/services/ResourceBundle.h"
#include "platform/ui/DecodeQueue.h"
#include "platform/ui/Sprite.h"

namespace gui {

class SpriteCache {
public:
    using Decoder = std::function<std::optional<ImageData>(const std::filesystem::path&)>;
    using Measurer = std::function<std::optional<services::ImageSize>(const std::filesystem::path&)>;

    SpriteCache(const services::ResourceBundle& bundle, Decoder decode, Measurer measure = {})
        : _bundle(&bundle), _decode(std::move(decode)), _measure(std::move(measure)) {
        if (_measure) _decodes = std::make_shared<DecodeQueue>();
    }

    const services::ResourceBundle& Bundle() const { return *_bundle; }

    SpritePtr Load(const std::string& path);
    // Every sprite directly under the folder `path`, in the bundle's (name) order.
    std::vector<SpritePtr> LoadAll(const std::string& path);

private:
    SpritePtr LoadFile(const std::string& key, const std::filesystem::path& file);

    const services::ResourceBundle* _bundle;
    Decoder _decode;
    Measurer _measure;
    std::shared_ptr<DecodeQueue> _decodes;                       // held weakly by the sprites it decodes for
    std::map<std::string, std::weak_ptr<const Sprite>> _loaded;  // by file path
    std::map<std::string, bool> _reported;                       // paths already logged as bad
    // Where each path asked for was found: the bundle's files stay as they are while it is
    // open, and a long catalogue asks for the same few paths once per row.
    std::map<std::string, std::optional<std::filesystem::path>> _found;
    std::map<std::string, std::vector<std::filesystem::path>> _foundAll;
};

}  // namespace gui
