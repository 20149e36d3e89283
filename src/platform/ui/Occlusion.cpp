/*
 * Works out with plain rectangles which draws of a frame can show. Reaches walks the commands
 * forward with a stack of clips and gives each draw the area it can touch. HiddenCommands then
 * walks backward, gathering opaque areas and cutting them out of each earlier draw's area; a draw
 * with nothing left is hidden. Results are indexed like the commands.
 */
#include "platform/ui/Occlusion.h"

#include <cmath>

#include "platform/ui/Placement.h"

namespace gui {

namespace {

constexpr float EDGE_INSET = 1.0f;
// Past these counts the search gives up and draws: exactness is never at stake.
constexpr size_t MAX_OCCLUDERS = 64;
constexpr size_t MAX_PIECES = 64;
// Leftovers thinner than this count as empty, so that float error in the cuts does not keep a
// covered draw alive.
constexpr float NOTHING = 0.01f;

bool Empty(const engine::Rect& r) { return r.width < NOTHING || r.height < NOTHING; }

// Where a draw can change pixels, before clipping.
engine::Rect Reach(const DrawCommand& c) {
    if (c.kind != DrawCommand::Kind::Texture || c.value == 0) return c.target;
    // Turned about its centre: within the circle through its corners.
    const engine::Vec2 centre = c.target.Center();
    // Half the diagonal: a 30x40 texture has radius 25, so its reach is a 50x50 square whatever
    // the angle.
    const float radius = std::hypot(c.target.width, c.target.height) / 2;
    return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
}

// `value` is read by kind: the corner radius of a fill, the rotation of a texture. Either one
// would leave corners of the target unpainted.
bool IsOccluder(const DrawCommand& c) {
    if (c.color.a < 1) return false;
    if (c.kind == DrawCommand::Kind::Fill) return c.value <= 0;
    return c.kind == DrawCommand::Kind::Texture && c.value == 0 && c.texture && c.texture->Opaque();
}

// Edges on or past the canvas border stay put; otherwise a full-canvas draw would leave a rim
// uncovered and could not hide another one. Inside the canvas, x 10 and width 100 become x 11 and
// width 98.
engine::Rect Inset(engine::Rect r, const engine::Rect& canvas) {
    float left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    if (left > canvas.x) left += EDGE_INSET;
    if (top > canvas.y) top += EDGE_INSET;
    if (right < canvas.x + canvas.width) right -= EDGE_INSET;
    if (bottom < canvas.y + canvas.height) bottom -= EDGE_INSET;
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

// The parts of `piece` outside `cut`, appended to `out`.
void Subtract(const engine::Rect& piece, const engine::Rect& cut, std::vector<engine::Rect>& out) {
    const engine::Rect overlap = Intersect(piece, cut);
    if (Empty(overlap)) {
        out.push_back(piece);
        return;
    }
    const float right = piece.x + piece.width, bottom = piece.y + piece.height;
    const float overlapRight = overlap.x + overlap.width, overlapBottom = overlap.y + overlap.height;
    // Above and below take the full width, left and right only the overlap's height, so the parts
    // never overlap each other. Cutting a centred 50x50 hole from 100x100 leaves two strips of
    // 100x25 and two of 25x50.
    const engine::Rect parts[] = {
        {piece.x, piece.y, piece.width, overlap.y - piece.y},             // above
        {piece.x, overlapBottom, piece.width, bottom - overlapBottom},    // below
        {piece.x, overlap.y, overlap.x - piece.x, overlap.height},        // left
        {overlapRight, overlap.y, right - overlapRight, overlap.height},  // right
    };
    for (const engine::Rect& part : parts)
        if (!Empty(part)) out.push_back(part);
}

// `pieces` and `next` are the caller's scratch, reused from one draw to the next.
bool Covered(const engine::Rect& area, const std::vector<engine::Rect>& occluders,
             std::vector<engine::Rect>& pieces, std::vector<engine::Rect>& next) {
    // Starts from the whole area and keeps what each occluder leaves, so several can cover a draw
    // together where none does alone.
    pieces.assign(1, area);
    for (const engine::Rect& cut : occluders) {
        next.clear();
        for (const engine::Rect& piece : pieces) Subtract(piece, cut, next);
        pieces.swap(next);
        if (pieces.empty()) return true;
        if (pieces.size() > MAX_PIECES) return false;
    }
    return pieces.empty();
}

}  // namespace

// One draw must cover the canvas by itself; two halves side by side do not count.
bool CoversCanvas(const std::vector<DrawCommand>& commands, engine::Vec2 canvasSize) {
    const engine::Rect canvas = RootPlacement(canvasSize).local;
    int clips = 0;
    for (const DrawCommand& c : commands) {
        if (c.kind == DrawCommand::Kind::PushClip) ++clips;
        if (c.kind == DrawCommand::Kind::PopClip) --clips;
        // Past the canvas on every side, so that the output's rounding leaves no edge pixel.
        if (clips == 0 && IsOccluder(c) && c.target.x <= canvas.x && c.target.y <= canvas.y &&
            c.target.x + c.target.width >= canvas.x + canvas.width &&
            c.target.y + c.target.height >= canvas.y + canvas.height)
            return true;
    }
    return false;
}

std::vector<engine::Rect> Reaches(const std::vector<DrawCommand>& commands, engine::Vec2 canvasSize) {
    std::vector<engine::Rect> reach(commands.size());
    // The canvas is the bottom entry and is never popped, so back() is valid even after an
    // unmatched PopClip. Each pushed clip is already cut by those around it, so the top entry
    // alone is enough.
    std::vector<engine::Rect> clips{RootPlacement(canvasSize).local};
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& c = commands[i];
        if (c.kind == DrawCommand::Kind::PushClip) {
            clips.push_back(Intersect(clips.back(), c.target));
        } else if (c.kind == DrawCommand::Kind::PopClip) {
            if (clips.size() > 1) clips.pop_back();
        } else {
            reach[i] = Intersect(Reach(c), clips.back());
        }
    }
    return reach;
}

std::vector<bool> HiddenCommands(const std::vector<DrawCommand>& commands, engine::Vec2 canvasSize) {
    const engine::Rect canvas = RootPlacement(canvasSize).local;
    const std::vector<engine::Rect> reach = Reaches(commands, canvasSize);
    // Backward: each draw against the opaque ones drawn after it.
    std::vector<bool> hidden(commands.size(), false);
    std::vector<engine::Rect> occluders, pieces, next;
    for (size_t i = commands.size(); i-- > 0;) {
        const DrawCommand& c = commands[i];
        if (c.kind == DrawCommand::Kind::PushClip || c.kind == DrawCommand::Kind::PopClip) continue;
        // A hidden draw is not added to the occluders: whatever it would cover is already covered
        // by those that hide it.
        if (Empty(reach[i]) || Covered(reach[i], occluders, pieces, next)) {
            hidden[i] = true;
            continue;
        }
        if (IsOccluder(c) && occluders.size() < MAX_OCCLUDERS) {
            // Taken from the clipped reach, not the target, since an opaque draw hides nothing
            // outside its clip.
            const engine::Rect inner = Inset(reach[i], canvas);
            if (!Empty(inner)) occluders.push_back(inner);
        }
    }
    return hidden;
}

}  // namespace gui
