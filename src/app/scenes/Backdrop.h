// The main screen's backdrop, painted into pixels at scene build: a sky gradient with
// soft clouds over two rolling hills.
#pragma once

#include "platform/ui/Renderer.h"

namespace scenes {

gui::ImageData PaintBackdrop(int width, int height);

}  // namespace scenes
