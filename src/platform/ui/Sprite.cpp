#include "platform/ui/Sprite.h"

namespace gui {

Sprite::Sprite(std::string name, ImageData image) : _name(std::move(name)), _image(std::move(image)) {}

const Texture* Sprite::GetTexture(Renderer& renderer) const {
    if (_uploadedTo != &renderer) {
        _texture = renderer.CreateTexture(_image);
        _uploadedTo = &renderer;
    }
    return _texture.get();
}

}  // namespace gui
