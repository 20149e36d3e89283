/*
 * Paints by walking the tree with a visitor that hands each object's graphics the placement, alpha
 * and clip the walk has worked out, and turns entering and leaving a clip into PushClip and
 * PopClip.
 */
#include "platform/ui/DrawPass.h"

#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TreeWalk.h"

namespace gui {

namespace {

class DrawVisitor : public TreeVisitor {
public:
    explicit DrawVisitor(Renderer& renderer) : _renderer(renderer) {}

    void Visit(engine::SceneObject& object, const WalkState& state) override {
        for (size_t i = 0; i < object.componentCount(); ++i) {
            auto* graphic = dynamic_cast<Graphic*>(object.component(i));
            // Only the component's own switch is tested here, so one disabled graphic leaves the
            // object's others drawn.
            if (!graphic || !graphic->enabled()) continue;
            graphic->Draw(DrawContext{_renderer, state.placement, state.alpha, state.clip});
        }
    }
    void EnterClip(engine::Rect clip) override { _renderer.PushClip(clip); }
    void LeaveClip() override { _renderer.PopClip(); }

private:
    Renderer& _renderer;
};

}  // namespace

void DrawWorld(const engine::World& world, Renderer& renderer) {
    DrawVisitor visitor(renderer);
    WalkTree(world, visitor);
}

}  // namespace gui
