// The parental gate: three different digits spelled as words above a keypad of 1 to 9.
// Tapping them in the shown order (or typing them on a keyboard) passes the gate, which
// then closes and runs the action it was given. Any other entry turns the tapped keys
// red, shakes the panel and shows "Try again", plays the failure sound and then draws
// new digits. The check runs 0.3 s after the third tap as a frame task on the gate's
// object, so hiding the gate stops it. Digits come from the platform's random source.
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Task.h"
#include "platform/services/Tr.h"
#include "ui/DialogBase.h"

namespace gui {
class Animator;
class Image;
class Text;
}  // namespace gui

namespace ui::dialogs {

class ParentalDialog : public DialogBase {
public:
    static constexpr int PIN_SIZE = 3;
    static constexpr const char* TRY_AGAIN = N_("Try again");
    // How long "Try again" stays after the failure sound, before the new words.
    static constexpr double TRY_AGAIN_SECONDS = 0.9;

    // Set by the template.
    engine::Handle<gui::Text> p_text;
    engine::Color k_default_color;
    engine::Color k_active_color;
    // The tapped keys once the check found the entry right or wrong.
    engine::Color k_right_color;
    engine::Color k_wrong_color;
    // The key for digit d at index d - 1.
    std::vector<engine::Handle<gui::Image>> keys;
    engine::Handle<gui::Animator> p_anim;

    // What runs once the gate is passed; kept after it ran. The manager writes it too.
    std::function<void()> _requestedAction;
    int verificationPin = 0;
    std::vector<int> enteredKeys;

    // The base show and PLOP, then CALLGROWNUPS, then new digits.
    void Show() override;
    void SetCallback(std::function<void()> action) { _requestedAction = std::move(action); }
    // The tap handler of the key for `num` (1 to 9).
    void KeyPress(int num);
    // New digits, keys back to the default colour, input accepted.
    void Reset();
    // "One" to "Nine"; the empty text for anything else.
    static std::string GetWord(int n);
    engine::Task Verify();

    bool inputEnabled() const { return _input_enabled; }
    void Describe(nlohmann::json& out) const override;

protected:
    // Digits typed on a keyboard count as taps on the keypad.
    void Update() override;

private:
    int Draw() const;
    // The entered keys in `color`.
    void PaintEntered(engine::Color color);

    bool _input_enabled = true;
    std::optional<engine::Color> _wordsColor;  // the words' own colour, kept while "Try again" shows
};

}  // namespace ui::dialogs
