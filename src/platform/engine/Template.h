// Object templates: builder functions that create a ready-made object tree under a
// parent and return its top object. World::Instantiate clones one, running Awake and
// OnEnable only once the whole tree exists.
#pragma once

#include <functional>
#include <string>

namespace engine {

class SceneObject;

using Template = std::function<SceneObject&(SceneObject& parent)>;

// A template that creates one object named `name` under the parent and lets `build`
// fill it in (components, children).
Template MakeTemplate(std::string name, std::function<void(SceneObject&)> build);

}  // namespace engine
