// The look shared by the scene builders: fonts, colours and a helper that places an
// object by its top-left corner and size, or stretches it with margins.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace scenes {

inline constexpr const char* BOLD_FONT = "fonts/ComicNeue-Bold";
inline constexpr const char* REGULAR_FONT = "fonts/ComicNeue-Regular";

inline constexpr engine::Color INK{0.24f, 0.18f, 0.42f, 1};  // deep purple text
inline constexpr engine::Color TOAST_PANEL{0.36f, 0.22f, 0.62f, 0.94f};
inline constexpr engine::Color WHITE{1, 1, 1, 1};
// The settings' switches, on and off.
inline constexpr engine::Color SWITCH_ON{0.30f, 0.74f, 0.42f, 1};
inline constexpr engine::Color SWITCH_OFF{0.70f, 0.70f, 0.76f, 1};

// Anchored to the parent's top-left corner.
inline void Place(engine::SceneObject& object, engine::Rect rect) {
    auto& t = object.transform;
    t.anchorMin = t.anchorMax = {0, 0};
    t.pivot = {0, 0};
    t.anchoredPosition = {rect.x, rect.y};
    t.sizeDelta = {rect.width, rect.height};
}

// Stretched over the parent, inset by the margins.
inline void Stretch(engine::SceneObject& object, float left = 0, float top = 0, float right = 0,
                    float bottom = 0) {
    auto& t = object.transform;
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 1};
    t.pivot = {0, 0};
    t.anchoredPosition = {left, top};
    t.sizeDelta = {-(left + right), -(top + bottom)};
}

}  // namespace scenes
