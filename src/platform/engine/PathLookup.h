// Finds objects by a path of names: "Canvas/Grid/Content/MediaButton[3]/Name", where
// "Name[i]" is the i-th (from 0) of the siblings called Name and a plain name the first.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// Walks `path` starting among `level`; nullptr if a step is missing or the path is empty
// or malformed.
SceneObject* FindByPath(const std::vector<SceneObject*>& level, std::string_view path);

}  // namespace engine
