// Walks the scene tree in drawing order (roots by Canvas sortingOrder, then children in
// sibling order, parents before children) and tells a visitor about every object that
// can be seen: active, not under a disabled Canvas, not scaled to nothing, not fully
// transparent, with its placement, inherited alpha and clip. Children of a GridLayout
// that lie wholly outside the clip are skipped with their subtrees, since a grid cell
// contains what it shows; only the cells near the clip are looked at, however long the
// grid (see GridLayout::ChildrenNear).
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Placement.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace gui {

struct WalkState {
    Placement placement;
    float alpha = 1;
    engine::Rect clip;
    bool blocksRaycasts = true;
};

class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    virtual void Visit(engine::SceneObject& object, const WalkState& state) = 0;
    virtual void EnterClip(engine::Rect clip) { (void)clip; }
    virtual void LeaveClip() {}
};

std::vector<engine::SceneObject*> RootsInDrawOrder(const engine::World& world);
void WalkTree(const engine::World& world, TreeVisitor& visitor);

}  // namespace gui
