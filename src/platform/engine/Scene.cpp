#include "platform/engine/Scene.h"

#include "platform/engine/World.h"

namespace engine {

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    return _world.CreateObject(std::move(name), parent);
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (SceneObject* root : _world.Roots())
        if (root->scene() == this) out.push_back(root);
    return out;
}

}  // namespace engine
