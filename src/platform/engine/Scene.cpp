/*
 * Forwards object creation to the world, passing the name and parent along.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/World.h"

namespace engine {

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    return _world.CreateObject(std::move(name), parent);
}

}  // namespace engine
