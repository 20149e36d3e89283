// A small animation defined in code: tracks of keyframes over scale, alpha or position,
// sampled by time. An Animator plays one clip per state.
#pragma once

#include <string>
#include <vector>

namespace gui {

enum class AnimatedProperty {
    Scale,      // uniform x/y scale of the object
    Alpha,      // opacity of the object's subtree (through its CanvasGroup)
    PositionX,  // offset added to the object's resting anchored position
    PositionY,
};

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct Track {
    AnimatedProperty property = AnimatedProperty::Scale;
    std::vector<Keyframe> keys;  // ascending time

    // Linear between keys; held at the first and last value outside them.
    float Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<Track> tracks;
};

}  // namespace gui
