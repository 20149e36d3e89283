// A loaded scene: the objects its builder made. Built and torn down by World::LoadScene.
#pragma once

#include <functional>
#include <string>

namespace engine {

class SceneObject;
class World;

class Scene {
public:
    Scene(World& world, std::string name) : _world(world), _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    World& world() const { return _world; }
    // Creates an object in this scene (a root when `parent` is null).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

private:
    World& _world;
    std::string _name;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
