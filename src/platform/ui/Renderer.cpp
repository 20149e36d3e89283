#include "platform/ui/Renderer.h"

namespace gui {

uint64_t Texture::NewRevision() {
    // Main thread only, like every texture.
    static uint64_t last = 0;
    return ++last;
}

}  // namespace gui
