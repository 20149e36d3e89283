// A decoded image that widgets draw. Pixels stay in memory; the texture is uploaded on
// first draw and again only if a different renderer asks. Shared between every image
// that shows it (SpriteCache hands out one copy per bundle path). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Renderer.h"

namespace gui {

class Sprite {
public:
    Sprite(std::string name, ImageData image);

    // The file name without folder and extension ("frame_01").
    const std::string& Name() const { return _name; }
    int Width() const { return _image.width; }
    int Height() const { return _image.height; }

    // The uploaded texture, or nullptr when the renderer refuses it.
    const Texture* GetTexture(Renderer& renderer) const;

private:
    std::string _name;
    ImageData _image;
    mutable std::unique_ptr<Texture> _texture;
    mutable const Renderer* _uploadedTo = nullptr;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace gui
