// Keeps the world laid out in the direction of the app's language: mirrored right to left
// in Arabic (see RectTransform). A switch of language shows from the next frame on, with
// nothing built again: an open dialog stays open on its tab, the grid keeps the rhymes in
// view, a playing video plays on.
#pragma once

#include "platform/engine/Component.h"

namespace services {
class Language;
}

namespace scenes {

class LayoutDirection : public engine::Component {
public:
    // Null: left to right.
    const services::Language* language = nullptr;

    // Lays the world out in the language's direction now.
    void Follow();

protected:
    void Update() override { Follow(); }
};

}  // namespace scenes
