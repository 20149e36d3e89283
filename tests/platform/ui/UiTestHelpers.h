// Small builders shared by the toolkit tests: objects placed by top-left corner and size
// on the reference canvas, and a tap fed through the input the way the backend feeds it.
#pragma once

#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace testing_ui {

inline engine::SceneObject& Box(engine::World& world, const char* name, engine::Rect rect,
                                engine::SceneObject* parent = nullptr) {
    engine::SceneObject& object = world.CreateObject(name, parent);
    object.transform.anchorMin = object.transform.anchorMax = {0, 0};
    object.transform.pivot = {0, 0};
    object.transform.anchoredPosition = {rect.x, rect.y};
    object.transform.sizeDelta = {rect.width, rect.height};
    return object;
}

inline gui::Image& ImageBox(engine::World& world, const char* name, engine::Rect rect,
                            engine::SceneObject* parent = nullptr) {
    return Box(world, name, rect, parent).AddComponent<gui::Image>();
}

inline void Tap(engine::World& world, engine::Vec2 at, int finger = 1) {
    world.input().TouchDown(finger, at);
    world.RunFrame();
    world.input().TouchUp(finger, at);
    world.RunFrame();
}

// Presses at `from`, moves in `steps` frames to `to`, and releases there.
inline void DragPointer(engine::World& world, engine::Vec2 from, engine::Vec2 to, int steps = 5,
                        int finger = 1) {
    world.input().TouchDown(finger, from);
    world.RunFrame();
    for (int i = 1; i <= steps; ++i) {
        world.input().TouchMove(finger, from + (to - from) * (static_cast<float>(i) / steps));
        world.RunFrame();
    }
    world.input().TouchUp(finger, to);
    world.RunFrame();
}

}  // namespace testing_ui
