#include "platform/backends/sdl/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace backends {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Rounding in the trigonometry can put a boundary point a hair outside; SDL refuses
// texture coordinates outside 0..1, so they are clamped.
GeometryPoint At(engine::Rect rect, engine::Vec2 position) {
    float u = rect.width > 0 ? (position.x - rect.x) / rect.width : 0;
    float v = rect.height > 0 ? (position.y - rect.y) / rect.height : 0;
    return {position, {std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)}};
}

// The fan from the centre through `outline`, closed back to its first point when `closed`.
std::vector<GeometryPoint> Fan(engine::Rect rect, const std::vector<engine::Vec2>& outline, bool closed) {
    std::vector<GeometryPoint> triangles;
    GeometryPoint centre = At(rect, rect.Center());
    size_t count = closed ? outline.size() : outline.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        triangles.push_back(centre);
        triangles.push_back(At(rect, outline[i]));
        triangles.push_back(At(rect, outline[(i + 1) % outline.size()]));
    }
    return triangles;
}

// Where the ray from the centre at `angle` (clockwise from straight up) leaves the rectangle.
engine::Vec2 BoundaryPoint(engine::Rect rect, float angle) {
    float halfWidth = rect.width / 2, halfHeight = rect.height / 2;
    float dx = std::sin(angle), dy = -std::cos(angle);
    float reach = std::min(std::abs(dx) > 1e-6f ? halfWidth / std::abs(dx) : INFINITY,
                           std::abs(dy) > 1e-6f ? halfHeight / std::abs(dy) : INFINITY);
    return rect.Center() + engine::Vec2{dx, dy} * reach;
}

}  // namespace

std::vector<GeometryPoint> RadialFillTriangles(engine::Rect rect, float fill) {
    if (!(fill > 0) || rect.width <= 0 || rect.height <= 0) return {};
    float end = std::min(fill, 1.0f) * 2 * PI;
    // Between corners the boundary is straight, so the corners and the two ends are all
    // the fan needs.
    float corner = std::atan2(rect.width, rect.height);
    const float corners[] = {corner, PI - corner, PI + corner, 2 * PI - corner};
    std::vector<engine::Vec2> outline = {BoundaryPoint(rect, 0)};
    for (float angle : corners) {
        if (angle < end) outline.push_back(BoundaryPoint(rect, angle));
    }
    outline.push_back(BoundaryPoint(rect, end));
    return Fan(rect, outline, false);
}

std::vector<GeometryPoint> RoundedRectTriangles(engine::Rect rect, float radius, int segmentsPerCorner) {
    if (rect.width <= 0 || rect.height <= 0) return {};
    radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) / 2);
    segmentsPerCorner = std::max(segmentsPerCorner, 1);
    // Corner centres clockwise from the top right, with the angle each arc starts at
    // (0 = right, growing clockwise since y points down).
    const engine::Vec2 centres[] = {{rect.x + rect.width - radius, rect.y + radius},
                                    {rect.x + rect.width - radius, rect.y + rect.height - radius},
                                    {rect.x + radius, rect.y + rect.height - radius},
                                    {rect.x + radius, rect.y + radius}};
    std::vector<engine::Vec2> outline;
    for (int c = 0; c < 4; ++c) {
        float start = -PI / 2 + c * PI / 2;
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            float angle = start + (PI / 2) * float(s) / float(segmentsPerCorner);
            outline.push_back(centres[c] + engine::Vec2{std::cos(angle), std::sin(angle)} * radius);
        }
    }
    return Fan(rect, outline, true);
}

}  // namespace backends
