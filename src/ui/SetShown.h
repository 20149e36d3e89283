// Shows or hides a part of a dialog that may already be gone.
#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace ui::dialogs {

inline void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.Get()) target->SetActive(shown);
}

}  // namespace ui::dialogs
