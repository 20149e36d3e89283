// An AppStartFixture whose main scene "Rhyme" holds the real dialog manager with its
// templates, the main-screen buttons and the back-key handlers (and an event system),
// with recording audio, a fixed random source and taps fed as touches.
//
//     support::DialogsTest: Start(); Tap("Canvas/MainInteractables/Settings"); PassGate();
//
// A stand-in more-apps dialog (a plain dialog named "PromoDialog") takes the place of
// the real one.
#pragma once

#include <string>
#include <vector>

#include "support/AppStartFixture.h"
#include "support/FixedRandom.h"
#include "support/RecordingAudio.h"

namespace engine {
class SceneObject;
}
namespace ui::dialogs {
class Dialogs;
class ParentalDialog;
}  // namespace ui::dialogs

namespace support {

class DialogsFixture : public AppStartFixture {
public:
    DialogsFixture();
    ~DialogsFixture() { DestroyWorld(); }

    // Starts the hub, which loads "Rhyme", and runs the scene's first frame.
    void Start();

    ui::dialogs::Dialogs& dialogs();
    ui::dialogs::ParentalDialog& gate();

    engine::SceneObject& Object(const std::string& path);
    bool Visible(const std::string& path);
    // A touch pressed and lifted over the object's centre, one frame each, once the last
    // screen change lets presses through.
    void Tap(const std::string& path);
    void Tap(engine::SceneObject& object);
    // A key pressed for one frame.
    void Press(engine::Key key);
    // Taps the digits the gate shows, in order, and waits out the check.
    void PassGate();
    // Taps these digits on the gate.
    void Enter(const std::vector<int>& digits);

    // The effects played since the last call.
    std::vector<std::string> TakeEffects();

    RecordingAudio audio;
    FixedRandom random{{2, 5, 8}};
};

class DialogsTest : public ::testing::Test, public DialogsFixture {};

}  // namespace support
