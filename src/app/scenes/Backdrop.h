// The main screen's backdrop: a sky gradient with soft clouds over two rolling hills,
// painted into pixels. BackdropPainter keeps it painted at the canvas's shape, so that
// a portrait or square window shows round clouds and level hills, not stretched ones.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/Renderer.h"

namespace gui {
class Image;
}

namespace scenes {

gui::ImageData PaintBackdrop(int width, int height);

// On an object with a gui::Image: repaints its sprite whenever the canvas changes shape.
class BackdropPainter : public engine::Component {
public:
    // The picture's width in pixels; the height follows the canvas's shape.
    static constexpr int PAINT_WIDTH = 640;

    // When set, the sprite is this painted image's, not a second painting of the same sky.
    engine::Handle<gui::Image> sameAs;

protected:
    void Update() override;

private:
    engine::Vec2 _paintedFor;
};

}  // namespace scenes
