/*
 * Turns a track's keyframes into one value by finding the first pair of keys that ends at or after
 * the given time.
 */
#include "platform/ui/AnimationClip.h"

namespace gui {

float Track::Sample(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            float t = span > 0 ? (time - a.time) / span : 1.0f;
            // Keys (0, 40) and (0.25, 0) sampled at 0.1 give t = 0.4 and a value of 24.
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

}  // namespace gui
