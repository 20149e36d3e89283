#include "platform/ui/TreeWalk.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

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
        // The four types are final, so an exact type match finds them; four failed casts
        // for every other component of every object walked, every frame, cost more.
        const std::type_info& type = typeid(*component);
        if (type == typeid(Canvas)) {
            if (!component->enabled()) return;
        } else if (type == typeid(CanvasGroup)) {
            if (component->enabled()) {
                const auto* group = static_cast<const CanvasGroup*>(component);
                state.alpha *= group->alpha;
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            }
        } else if (type == typeid(RectMask)) {
            masks = masks || component->enabled();
        } else if (type == typeid(GridLayout)) {
            const auto* layout = static_cast<const GridLayout*>(component);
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
        const engine::Rect& own = state.placement.local;
        float left = std::min(a.x, b.x) - own.x;
        const float width = std::abs(b.x - a.x);
        // Mirrored, the grid's start is at its right edge.
        if (state.placement.mirrored) left = own.width - left - width;
        children = grid->ChildrenNear(left, left + width);
    }
    for (size_t i = children.first; i < children.last; ++i)
        WalkObject(*object.child(i), state, grid != nullptr, visitor);
    if (masks) visitor.LeaveClip();
}

}  // namespace

std::vector<engine::SceneObject*> RootsInDrawOrder(const engine::World& world) {
    // Each root's order is looked up once: finding its Canvas casts every component it
    // has, and a sort would do that at every comparison, every frame.
    std::vector<std::pair<int, engine::SceneObject*>> keyed;
    for (engine::SceneObject* root : world.Roots()) {
        const auto* canvas = root->GetComponent<Canvas>();
        keyed.emplace_back(canvas ? canvas->sortingOrder : 0, root);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<engine::SceneObject*> roots;
    roots.reserve(keyed.size());
    for (const auto& [order, root] : keyed) roots.push_back(root);
    return roots;
}

void WalkTree(const engine::World& world, TreeVisitor& visitor) {
    WalkState root;
    root.placement = RootPlacement(world.canvasSize(), world.rightToLeft());
    root.clip = root.placement.local;
    for (engine::SceneObject* object : RootsInDrawOrder(world)) WalkObject(*object, root, false, visitor);
}

}  // namespace gui
