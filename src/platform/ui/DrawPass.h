// Paints the whole scene through a Renderer: every enabled Graphic of every visible
// object (see TreeWalk), clipped by the RectMasks above it. Call between Clear and
// Present. Main thread only.
#pragma once

namespace engine {
class World;
}

namespace gui {

class Renderer;

void DrawWorld(const engine::World& world, Renderer& renderer);

}  // namespace gui
