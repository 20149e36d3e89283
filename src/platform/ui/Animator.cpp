/*
 * Moves an object through the states of its controller and writes the current clip onto it.
 * Parameter setters only store a value and ask for a frame; Update then takes at most one
 * transition, advances the clock and poses the object, in that order. Bools and integers share one
 * map, while triggers have their own and stay set until a transition that names them is taken.
 */
#include "platform/ui/Animator.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"

namespace gui {

void Animator::SetController(AnimatorControllerPtr controller) {
    _controller = std::move(controller);
    _state = _controller ? _controller->defaultState : "";
    _time = 0;
    // Must be read before the pose is applied, or the first position key would be counted into the
    // rest position.
    _restPosition = gameObject().transform.anchoredPosition;
    ApplyPose();
}

void Animator::SetInteger(const std::string& name, int value) {
    _values[name] = value;
    world().RequestFrame();
}

void Animator::SetTrigger(const std::string& name) {
    _triggers[name] = true;
    world().RequestFrame();
}

int Animator::GetInteger(const std::string& name) const {
    auto it = _values.find(name);
    return it == _values.end() ? 0 : it->second;
}

bool Animator::Holds(const Condition& c) const {
    auto trigger = _triggers.find(c.parameter);
    // A set trigger hides an integer of the same name: If holds and the other modes fail, whatever
    // the stored value.
    if (trigger != _triggers.end() && trigger->second) return c.mode == Condition::Mode::If;
    int value = GetInteger(c.parameter);
    switch (c.mode) {
        case Condition::Mode::If:
            return value != 0;
        case Condition::Mode::IfNot:
            return value == 0;
        case Condition::Mode::Equals:
            return value == c.threshold;
        case Condition::Mode::NotEqual:
            return value != c.threshold;
        case Condition::Mode::Greater:
            return value > c.threshold;
        case Condition::Mode::Less:
            return value < c.threshold;
    }
    return false;
}

void Animator::TakeTransitions() {
    const AnimationClip* clip = _controller->Clip(_state);
    for (const Transition& transition : _controller->transitions) {
        // With an empty `from`, the state that is already `to` is skipped, so a condition that
        // stays true does not restart its clip each frame.
        if (!transition.from.empty() ? transition.from != _state : transition.to == _state) continue;
        if (transition.hasExitTime && clip && _time < clip->length) continue;
        bool all = true;
        for (const Condition& condition : transition.conditions) all = all && Holds(condition);
        if (!all) continue;
        // Erased only once all conditions hold, so a trigger that led to no transition stays set
        // for later frames.
        for (const Condition& condition : transition.conditions) _triggers.erase(condition.parameter);
        _state = transition.to;
        _time = 0;
        // The first match in list order wins; a further step waits for the next Update.
        return;
    }
}

void Animator::Update() {
    if (!_controller) return;
    TakeTransitions();
    // The state is settled for this frame: its clip is looked up by name once.
    const AnimationClip* clip = _controller->Clip(_state);
    // The time before the step decides below, so the frame that crosses the clip's end still asks
    // for another.
    const float before = _time;
    _time += world().time().deltaTime();
    ApplyPose(clip);
    // A clip still playing moves its object next frame; one that just ended gets one more
    // frame for the transitions that wait for its end.
    if (clip && (clip->loop || before <= clip->length)) world().RequestFrame();
}

void Animator::ApplyPose() {
    if (_controller) ApplyPose(_controller->Clip(_state));
}

void Animator::ApplyPose(const AnimationClip* clip) {
    if (!clip) return;
    float t = _time;
    // Wraps a looping clip: 1.3 s into one of 0.5 s samples at 0.3 s. A non-looping clip runs past
    // its end and holds its last values.
    if (clip->loop && clip->length > 0) t = std::fmod(t, clip->length);
    engine::SceneObject& self = gameObject();
    for (const Track& track : clip->tracks) {
        float value = track.Sample(t);
        switch (track.property) {
            case AnimatedProperty::Scale:
                self.transform.localScale = {value, value, 1};
                break;
            case AnimatedProperty::Alpha: {
                auto* group = self.GetComponent<CanvasGroup>();
                if (!group) group = &self.AddComponent<CanvasGroup>();
                group->alpha = value;
                break;
            }
            case AnimatedProperty::PositionX:
                self.transform.anchoredPosition.x = _restPosition.x + value;
                break;
            case AnimatedProperty::PositionY:
                self.transform.anchoredPosition.y = _restPosition.y + value;
                break;
        }
    }
}

void Animator::Describe(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["clip"] = _state;
    nlohmann::json parameters = nlohmann::json::object();
    for (const auto& [name, value] : _values) parameters[name] = value;
    out["parameters"] = parameters;
}

}  // namespace gui
