/*
 * Keeps an image as pixels, as a texture, or only as a source that can deliver it again.
 * GetTexture moves it from source to pixels to texture; Hold and LetGo count holders and start or
 * undo that work. The state is mutable because sprites are shared as const.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <utility>

namespace gui {

Sprite::Sprite(std::string name, ImageData image)
    : _name(std::move(name)), _width(image.width), _height(image.height), _image(std::move(image)) {}

Sprite::Sprite(std::string name, int width, int height, std::unique_ptr<Source> source)
    : _name(std::move(name)), _width(width), _height(height), _source(std::move(source)) {}

const Texture* Sprite::GetTexture(Renderer& renderer) const {
    if (_texture && _uploadedTo == &renderer) return _texture.get();
    if (!_image.pixels && _source && !_failed) {
        std::optional<ImageData> image = _source->Take();
        // A failure is remembered, so later draws do not ask the source again.
        _failed = !image || !image->pixels;
        _image = _failed ? ImageData{} : std::move(*image);
        _width = _image.width;
        _height = _image.height;
    }
    if (!_image.pixels) return nullptr;
    // The texture is the sprite's own, so the sprite outlives every call it makes.
    _texture = renderer.CreateTexture(_image, [this] { return PixelsAgain(); });
    _uploadedTo = &renderer;
    // The texture holds the pixels now; the source has them again when another renderer asks.
    if (_texture && _source) _image = {};
    // When the renderer refuses, the pixels taken stay in _image, and the next call tries the
    // upload without another Take.
    return _texture.get();
}

std::optional<ImageData> Sprite::PixelsAgain() const {
    if (_source) return _source->Take();
    if (!_image.pixels) return std::nullopt;
    ImageData copy{_image.width, _image.height, nullptr};
    // Four bytes a pixel, so 2 by 3 takes 24; widened first, so the product is not computed in
    // int.
    const size_t bytes = size_t(_image.width) * size_t(_image.height) * 4;
    copy.pixels = std::make_unique<uint8_t[]>(bytes);
    std::copy_n(_image.pixels.get(), bytes, copy.pixels.get());
    return copy;
}

void Sprite::Hold() const {
    if (_holders++ == 0 && _source && !_failed && !resident()) _source->Prepare();
}

void Sprite::LetGo() const {
    // A surplus call leaves the count at 0. Without a source the pixels stay, since nothing could
    // bring them back.
    if (_holders == 0 || --_holders > 0 || !_source) return;
    _source->Forget();
    _texture.reset();
    _uploadedTo = nullptr;
    _image = {};
}

}  // namespace gui
