/*
 * Wraps a name and a builder function into a callable that makes a new object per call; without a
 * builder it stays bare.
 */
#include "platform/engine/Template.h"

#include "platform/engine/World.h"

namespace engine {

Template MakeTemplate(std::string name, std::function<void(SceneObject&)> build) {
    return [name = std::move(name), build = std::move(build)](SceneObject& parent) -> SceneObject& {
        SceneObject& object = parent.world().CreateObject(name, &parent);
        if (build) build(object);
        return object;
    };
}

}  // namespace engine
