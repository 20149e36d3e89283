/*
 * Decodes and uploads on demand, keeping both results in mutable members because sprites are
 * shared as const.
 */
#include "platform/ui/Sprite.h"

#include <utility>

namespace gui {

Sprite::Sprite(std::string name, ImageData image) : _name(std::move(name)), _image(std::move(image)) {}

Sprite::Sprite(std::string name, int width, int height, Loader load)
    : _name(std::move(name)), _load(std::move(load)) {
    _image.width = width;
    _image.height = height;
}

const Texture* Sprite::GetTexture(Renderer& renderer) const {
    if (_load) {
        // The loader is emptied as it is called, so it runs at most once and a failed decode is
        // not tried again.
        std::optional<ImageData> image = std::exchange(_load, nullptr)();
        _image = image ? std::move(*image) : ImageData{};
    }
    if (!_image.pixels) return nullptr;
    if (_uploadedTo != &renderer) {
        _texture = renderer.CreateTexture(_image);
        _uploadedTo = &renderer;
    }
    return _texture.get();
}

}  // namespace gui
