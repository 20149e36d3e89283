// The back key on the player screen: every press, single or repeated, closes the top-most
// layer: a dialog open over the player, else the player itself, as its home button does.
// Main thread only.
#pragma once

#include "device/UserInput.h"
#include "platform/engine/Handle.h"

class VideoSceneUIManager;

namespace ui::dialogs {
class Dialogs;
}

class PlayerSceneUserInput : public UserInput {
public:
    // Set by the scene.
    engine::Handle<VideoSceneUIManager> videoSceneUIManager;
    engine::Handle<ui::dialogs::Dialogs> dialogManager;

protected:
    void OnEscapePress(int repeatCount) override;
};
