// The states of an Animator and the parameter conditions that move it between them.
// Each state plays the clip of the same name. Built in code and shared by every
// animator that uses it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AnimationClip.h"

namespace gui {

struct Condition {
    enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
    std::string parameter;
    Mode mode = Mode::If;
    int threshold = 0;  // for the integer modes
};

struct Transition {
    std::string from;  // empty: from any state other than `to`
    std::string to;
    std::vector<Condition> conditions;  // all must hold; triggers among them are consumed
    bool hasExitTime = false;           // also wait until the current clip has played once
};

struct AnimatorController {
    std::string defaultState;
    std::vector<AnimationClip> clips;
    std::vector<Transition> transitions;

    const AnimationClip* Clip(const std::string& name) const;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

// Holds the object below full scale (at 0) until bool `parameter` is true, then pops it in
// with a small overshoot and ends at full scale. States: "Hidden", "PopIn".
AnimatorControllerPtr MakePopInController(const std::string& parameter);

// Visible (fades and slides in) while bool `parameter` is true, hidden (fades out) while it
// is false. States: "Hidden", "Show", "Hide".
AnimatorControllerPtr MakeShowHideController(const std::string& parameter);

}  // namespace gui
