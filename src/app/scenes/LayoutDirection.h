// Keeps the main screen's layout in the direction of the app's language: the whole world
// mirrored right to left in Arabic (see RectTransform), and the grid, which places its own
// cards, run from the right with the cards in view kept in view. A switch of language
// shows from the next frame on, with nothing built again: an open dialog stays open on its
// tab and a playing video plays on.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace services {
class Language;
}

class MyScrollRect;

namespace scenes {

class LayoutDirection : public engine::Component {
public:
    // Null: left to right.
    const services::Language* language = nullptr;
    engine::Handle<MyScrollRect> grid;

    // Lays the screen out in the language's direction now, if it is not already.
    void Follow();

protected:
    void Update() override { Follow(); }
};

}  // namespace scenes
