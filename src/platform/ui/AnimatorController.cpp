/*
 * Looks up clips by name and builds two ready-made controllers as plain data, in which the state
 * names used by the transitions must match clip names for a state to pose anything.
 */
#include "platform/ui/AnimatorController.h"

namespace gui {

// The first clip of that name wins. The pointer leads into `clips`, so it is good only while the
// controller lives and the list is unchanged.
const AnimationClip* AnimatorController::Clip(const std::string& name) const {
    for (const auto& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

AnimatorControllerPtr MakePopInController(const std::string& parameter) {
    auto controller = std::make_shared<AnimatorController>();
    controller->defaultState = "Hidden";
    controller->clips.push_back({"Hidden", 0, false, {{AnimatedProperty::Scale, {{0, 0}}}}});
    // At 0.28 s the scale is halfway between the keys 1.18 and 0.94, so 1.06.
    controller->clips.push_back(
        {"PopIn",
         0.45f,
         false,
         {{AnimatedProperty::Scale, {{0, 0}, {0.22f, 1.18f}, {0.34f, 0.94f}, {0.45f, 1}}}}});
    // No transition leads out of PopIn, so the parameter turning false later changes nothing.
    controller->transitions.push_back({"Hidden", "PopIn", {{parameter, Condition::Mode::If}}});
    return controller;
}

AnimatorControllerPtr MakeShowHideController(const std::string& parameter) {
    auto controller = std::make_shared<AnimatorController>();
    controller->defaultState = "Hidden";
    controller->clips.push_back({"Hidden", 0, false, {{AnimatedProperty::Alpha, {{0, 0}}}}});
    controller->clips.push_back({"Show",
                                 0.25f,
                                 false,
                                 {{AnimatedProperty::Alpha, {{0, 0}, {0.2f, 1}}},
                                  {AnimatedProperty::PositionY, {{0, 40}, {0.25f, 0}}},
                                  {AnimatedProperty::Scale, {{0, 0.9f}, {0.25f, 1}}}}});
    controller->clips.push_back({"Hide", 0.25f, false, {{AnimatedProperty::Alpha, {{0, 1}, {0.25f, 0}}}}});
    // The empty `from` covers both Hidden and Hide, so showing again during a fade-out restarts
    // Show from alpha 0.
    controller->transitions.push_back({"", "Show", {{parameter, Condition::Mode::If}}});
    controller->transitions.push_back({"Show", "Hide", {{parameter, Condition::Mode::IfNot}}});
    return controller;
}

}  // namespace gui
