#include "platform/ui/TreeWalk.h"

#include <algorithm>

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

    bool masks = false, grid = false;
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
            grid = grid || (layout->enabled() && layout->cullOutsideClip);
        }
    }
    if (state.alpha <= 0) return;
    visitor.Visit(object, state);
    if (masks) {
        state.clip = Intersect(state.clip, state.placement.CanvasRect());
        visitor.EnterClip(state.clip);
    }
    for (size_t i = 0; i < object.childCount(); ++i) WalkObject(*object.child(i), state, grid, visitor);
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
