#include "platform/ui/TreeWalk.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"

namespace gui {

namespace {

void WalkObject(engine::SceneObject& object, const WalkState& parentState, bool culled,
                TreeVisitor& visitor) {
    if (!object.activeSelf()) return;
    WalkState state = parentState;
    state.placement = ChildPlacement(parentState.placement, object.transform);
    if (culled && !Overlaps(state.placement.CanvasRect(), parentState.clip)) return;
    if (state.placement.scale.x == 0 || state.placement.scale.y == 0) return;  // collapsed: nothing shows

    bool masks = false;
    const GridLayout* grid = nullptr;
    for (size_t i = 0; i < object.componentCount(); ++i) {
        engine::Component* component = object.component(i);
        if (auto* canvas = dynamic_cast<Canvas*>(component)) {
            if (!canvas->enabled()) return;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(component)) {
            if (group->enabled()) {
                state.alpha *= group->alpha;
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            }
        } else if (auto* mask = dynamic_cast<RectMask*>(component)) {
            masks = masks || mask->enabled();
        } else if (auto* layout = dynamic_cast<GridLayout*>(component)) {
            if (layout->enabled() && layout->cullOutsideClip) grid = layout;
        }
    }
    if (state.alpha <= 0) return;
    visitor.Visit(object, state);
    if (masks) {
        state.clip = Intersect(state.clip, state.placement.CanvasRect());
        visitor.EnterClip(state.clip);
    }
    GridLayout::ChildRange children{0, object.childCount()};
    if (grid) {
        // Only the cells near the clip are looked at, however long the grid.
        const engine::Vec2 a = state.placement.ToLocal({state.clip.x, state.clip.y});
        const engine::Vec2 b = state.placement.ToLocal({state.clip.x + state.clip.width, state.clip.y});
        const float left = std::min(a.x, b.x) - state.placement.local.x;
        children = grid->ChildrenNear(left, left + std::abs(b.x - a.x));
    }
    for (size_t i = children.first; i < children.last; ++i)
        WalkObject(*object.child(i), state, grid != nullptr, visitor);
    if (masks) visitor.LeaveClip();
}

}  // namespace

std::vector<engine::SceneObject*> RootsInDrawOrder(const engine::World& world) {
    auto roots = world.Roots();
    auto order = [](const engine::SceneObject* o) {
        auto* canvas = o->GetComponent<Canvas>();
        return canvas ? canvas->sortingOrder : 0;
    };
    std::stable_sort(roots.begin(), roots.end(), [&](auto* a, auto* b) { return order(a) < order(b); });
    return roots;
}

void WalkTree(const engine::World& world, TreeVisitor& visitor) {
    WalkState root;
    root.placement = RootPlacement(world.canvasSize());
    root.clip = root.placement.local;
    for (engine::SceneObject* object : RootsInDrawOrder(world)) WalkObject(*object, root, false, visitor);
}

}  // namespace gui
