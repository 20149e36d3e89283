// An image that widgets draw. The texture is uploaded on first draw and again only if a
// different renderer asks. A sprite made from pixels keeps them; one made from a source
// (a file of the bundle) asks the source for them when it uploads and drops them once the
// texture holds them, so that what is never shown is never decoded and what is shown is
// held once. Holders that will draw it soon hold it: holding starts the source's decoding
// beside the frame loop, and when the last holder lets go the texture goes too, to be
// decoded again when held or drawn next. The texture may let its own pixels go too (a
// software output keeps only the picture at the size shown) and asks the sprite for them
// again when it is drawn at another size. Shared between every image that shows it
// (SpriteCache hands out one copy per bundle path). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Renderer.h"

namespace gui {

class Sprite {
public:
    // Where a sprite without pixels of its own gets them, as often as it needs them.
    class Source {
    public:
        virtual ~Source() = default;
        // Starts getting the pixels ready beside the frame loop; nothing when under way.
        virtual void Prepare() = 0;
        // The pixels (the prepared ones, else got now), or nothing when they cannot be had.
        virtual std::optional<ImageData> Take() = 0;
        // Drops pixels prepared and not taken.
        virtual void Forget() = 0;
        // Whether pixels are being prepared beside the frame loop and are not ready yet.
        virtual bool Preparing() const { return false; }
    };

    Sprite(std::string name, ImageData image);
    // `width` and `height` as the file announces them, until it is decoded.
    Sprite(std::string name, int width, int height, std::unique_ptr<Source> source);

    // The file name without folder and extension ("frame_01").
    const std::string& Name() const { return _name; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    // The uploaded texture, or nullptr when the renderer refuses it or the source has no
    // pixels (then the sprite draws nothing, and asks the source no more).
    const Texture* GetTexture(Renderer& renderer) const;

    void Hold() const;
    void LetGo() const;
    // Whether a texture or pixels are held now.
    bool resident() const { return _texture || _image.pixels; }
    // Whether its pixels are being decoded beside the frame loop: drawing it now would wait.
    bool decoding() const { return !resident() && _source && !_failed && _source->Preparing(); }

private:
    // The pixels once more, for a texture that let its own go: read again from the source,
    // or copied from those the sprite keeps.
    std::optional<ImageData> PixelsAgain() const;

    std::string _name;
    mutable int _width = 0, _height = 0;
    mutable ImageData _image;
    std::unique_ptr<Source> _source;
    mutable bool _failed = false;
    mutable int _holders = 0;
    mutable std::unique_ptr<Texture> _texture;
    mutable const Renderer* _uploadedTo = nullptr;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace gui
