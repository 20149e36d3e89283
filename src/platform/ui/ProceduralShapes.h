// White shapes drawn into pixels at start-up so the toolkit needs no image files for
// them: a five-pointed star and a solid rectangle. Tint them when drawing.
#pragma once

#include "platform/ui/Renderer.h"

namespace gui {

ImageData MakeStarImage(int size);
ImageData MakeSolidImage(int width, int height);

}  // namespace gui
