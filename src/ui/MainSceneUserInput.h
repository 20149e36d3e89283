// The back key on the main screen: closes the open dialog, or asks (behind the parental
// gate) whether to quit; a second press within the double-back window of a quit request
// sends the app to the background at once. Also relays every primary press to
// onMouseDown, which the player screen listens to. Main thread only.
#pragma once

#include "device/UserInput.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace ui::dialogs {
class Dialogs;
}

class MainSceneUserInput : public UserInput {
public:
    // Set by the scene.
    engine::Handle<ui::dialogs::Dialogs> dialogManager;
    // The pointer position in reference-canvas pixels (z = 0).
    engine::Event<engine::Vec3> onMouseDown;

    void RequestExit();
    void QuickExit() { NativeQuitApp(); }
    // Sends the app to the background; it keeps running.
    void NativeQuitApp();

    bool exitRequested() const { return _exitRequested; }

protected:
    void OnEscapePress(int repeatCount) override;
    void OnMouseButtonDown() override;
    void OnBackRepeat_Timeup() override { _exitRequested = false; }

private:
    bool _exitRequested = false;
};
