// Triangle lists for the shapes SDL_Renderer cannot draw itself: a radial (clock-wipe)
// part of a rectangle and a rectangle with rounded corners. Pure geometry, no SDL.
#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace backends {

struct GeometryPoint {
    engine::Vec2 position;
    engine::Vec2 uv;  // 0..1 across the rectangle, for texturing
};

// The part of `rect` swept clockwise from the top centre by `fill` (0..1) around its
// centre, as triangles (three points each). Empty for fill <= 0.
std::vector<GeometryPoint> RadialFillTriangles(engine::Rect rect, float fill);

// `rect` with corners rounded by `radius` (clamped to half the shorter side), each corner
// an arc of `segmentsPerCorner` pieces, as triangles.
std::vector<GeometryPoint> RoundedRectTriangles(engine::Rect rect, float radius, int segmentsPerCorner);

}  // namespace backends
