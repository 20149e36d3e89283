// An image that widgets draw. Pixels stay in memory once decoded; the texture is uploaded
// on first draw and again only if a different renderer asks. A sprite made from a loader
// decodes when it is first drawn, so that what is never shown is never decoded. Shared
// between every image that shows it (SpriteCache hands out one copy per bundle path).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Renderer.h"

namespace gui {

class Sprite {
public:
    // Returns the pixels, or nothing when they cannot be had (then the sprite draws nothing).
    using Loader = std::function<std::optional<ImageData>()>;

    Sprite(std::string name, ImageData image);
    // `width` and `height` as the file announces them, until it is decoded.
    Sprite(std::string name, int width, int height, Loader load);

    // The file name without folder and extension ("frame_01").
    const std::string& Name() const { return _name; }
    int Width() const { return _image.width; }
    int Height() const { return _image.height; }
    bool decoded() const { return !_load; }

    // The uploaded texture, or nullptr when the renderer refuses it.
    const Texture* GetTexture(Renderer& renderer) const;

private:
    std::string _name;
    mutable ImageData _image;
    mutable Loader _load;
    mutable std::unique_ptr<Texture> _texture;
    mutable const Renderer* _uploadedTo = nullptr;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace gui
