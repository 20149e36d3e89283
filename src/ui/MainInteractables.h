// The main screen's grown-up buttons: settings, rate us, more apps and quit. Each opens a
// dialog through the dialog manager, each behind the parental gate.
// The playback sequence hides this object while a video plays and the player screen
// shows it again, through the scene references the scene builder hands them. Main thread
// only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace ui::dialogs {
class Dialogs;
}

namespace ui {

class MainInteractables : public engine::Component {
public:
    // Set by the scene.
    engine::Handle<dialogs::Dialogs> dialogManager;

    void ClickSettings();
    void ClickRateUs();
    void ClickPromo();
    void ClickQuit();
    // The window manager's close (the title bar's button, Alt+F4) asks as the Quit button
    // does; while that question is up, at the gate or as "Quit?", another adds nothing.
    void OnCloseRequested();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription _closeRequests;
    // Whether the gate shown last was shown for the quit question.
    bool _gateAsksToQuit = false;
};

}  // namespace ui
