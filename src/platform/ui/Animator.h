// Plays an AnimatorController on its object: bool, integer and trigger parameters drive
// the transitions between states, and the current state's clip writes the object's
// scale, its CanvasGroup alpha (one is added if needed) or an offset from its resting
// position every frame. Disabling the component freezes the object as it is.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/AnimatorController.h"

namespace gui {

class Animator : public engine::Component {
public:
    // Starts the controller's default state from its beginning and shows its first frame.
    // Position tracks move the object relative to where it is now.
    void SetController(AnimatorControllerPtr controller);

    // A parameter change is taken up by the next frame's Update, which it asks for.
    void SetBool(const std::string& name, bool value) { SetInteger(name, value ? 1 : 0); }
    bool GetBool(const std::string& name) const { return GetInteger(name) != 0; }
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);

    // The clip of the current state; empty without a controller.
    std::string GetCurrentClipName() const { return _state; }
    // Seconds into the current state.
    float stateTime() const { return _time; }

    void Describe(nlohmann::json& out) const override;

protected:
    void Update() override;

private:
    bool Holds(const Condition& condition) const;
    void TakeTransitions();
    void ApplyPose();
    // Poses the object as `clip` (the current state's) has it at the current time.
    void ApplyPose(const AnimationClip* clip);

    AnimatorControllerPtr _controller;
    std::string _state;
    float _time = 0;
    std::map<std::string, int> _values;
    std::map<std::string, bool> _triggers;
    engine::Vec2 _restPosition;
};

}  // namespace gui
