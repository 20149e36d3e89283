/*
 * Runs the parental gate as a cycle of drawing, entry and check. Showing the gate draws three
 * digits and opens the input; taps and typed digits go through the same key handler, and the third
 * one starts the timed check. The check locks the input, then either closes the gate and runs the
 * stored action or shows the failure and draws again. The input flag, the entered keys and the pin
 * are shared by these steps and are set back together by the reset.
 */
#include "ui/ParentalDialog.h"

#include <nlohmann/json.hpp>
#include <random>

#include "platform/engine/World.h"
#include "platform/services/Random.h"
#include "platform/services/Tr.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ui::dialogs {

namespace {
constexpr const char* VERIFY_TASK = "Verify";
constexpr double VERIFY_DELAY_SECONDS = 0.3;
}  // namespace

void ParentalDialog::Show() {
    DialogBase::Show();
    PlaySound(SoundClips::CALLGROWNUPS);
    // Also reopens the input, which stays locked after a passed check or one cut short by hiding
    // the gate.
    Reset();
}

std::string ParentalDialog::GetWord(int n) {
    static constexpr const char* WORDS[] = {N_("One"), N_("Two"),   N_("Three"), N_("Four"), N_("Five"),
                                            N_("Six"), N_("Seven"), N_("Eight"), N_("Nine")};
    return n >= 1 && n <= 9 ? Tr(WORDS[n - 1]) : "";
}

// A uniform digit from 1 to 9.
int ParentalDialog::Draw() const {
    // The platform source's upper bound is exclusive, hence 10; the standard distribution used
    // without it includes both ends, hence 9.
    if (IHubServices* hub = Hub())
        if (services::IRandom* random = hub->random()) return random->Range(1, 10);
    std::random_device device;
    return std::uniform_int_distribution<int>(1, 9)(device);
}

void ParentalDialog::Reset() {
    for (const auto& key : keys)
        if (gui::Image* image = key.Get()) image->color = k_default_color;
    if (gui::Text* text = p_text.Get(); text && _wordsColor) text->color = *_wordsColor;
    verificationPin = 0;

    // The corrections keep the three digits pairwise different; their order is fixed.
    const int a = Draw();
    int b = Draw();
    // Moves b two places past a, wrapping after 9: a = 4 gives 6, a = 8 gives 1.
    if (b == a) b = ((a + 1) % 9) + 1;
    int c = Draw();
    if (c == a) c = (a % 9) + 1;
    if (c == b) c = (b % 9) + 1;
    // The step past b can land on a again, so a is tested a second time. With a = 9, b = 8 and c =
    // 8, c becomes 9, then 1, which differs from both.
    if (c == a) c = (a % 9) + 1;

    verificationPin = 100 * a + 10 * b + c;
    if (gui::Text* text = p_text.Get()) text->SetText(GetWord(a) + " " + GetWord(b) + " " + GetWord(c));
    enteredKeys.clear();
    _input_enabled = true;
}

void ParentalDialog::KeyPress(int num) {
    if (!_input_enabled) return;
    enteredKeys.push_back(num);
    if (num >= 1 && static_cast<size_t>(num) <= keys.size())
        if (gui::Image* image = keys[static_cast<size_t>(num - 1)].Get()) image->color = k_active_color;
    if (enteredKeys.size() == PIN_SIZE) StartCoroutine(Verify(), VERIFY_TASK);
}

void ParentalDialog::Update() {
    const engine::Input& input = world().input();
    for (int digit = 1; digit <= 9; ++digit)
        if (input.GetKeyDown(engine::KeyFromChar(static_cast<char>('0' + digit))) ||
            input.GetKeyDown(engine::KeypadKey(digit)))
            KeyPress(digit);
}

void ParentalDialog::PaintEntered(engine::Color color) {
    for (int digit : enteredKeys)
        if (digit >= 1 && static_cast<size_t>(digit) <= keys.size())
            if (gui::Image* image = keys[static_cast<size_t>(digit - 1)].Get()) image->color = color;
}

engine::Task ParentalDialog::Verify() {
    _input_enabled = false;
    int entered = 0;
    // Builds the number in tap order, as the pin was built: 4, 7, 2 gives 4, 47, 472.
    for (int digit : enteredKeys) entered = entered * 10 + digit;
    const bool match = entered == verificationPin;
    if (gui::Animator* animator = p_anim.Get()) animator->SetTrigger(match ? "correct" : "incorrect");
    PaintEntered(match ? k_right_color : k_wrong_color);
    if (gui::Text* text = p_text.Get(); text && !match) {
        // Saved once, before the first repaint, so the failure colour is never taken for the
        // words' own.
        if (!_wordsColor) _wordsColor = text->color;
        text->SetSourceText(TRY_AGAIN);
        text->color = k_wrong_color;
    }
    co_await engine::WaitForSeconds{VERIFY_DELAY_SECONDS};

    if (match) {
        // Closes before the action runs, since the action may open another dialog and a later
        // close would then reach the manager while that one is up.
        Close();
        PlaySound(SoundClips::PASSCORRECT);
        // A copy: the action may hand the gate a new request while it runs.
        if (auto action = _requestedAction) action();
    } else {
        PlaySound(SoundClips::PASSINCORRECT);
        co_await engine::WaitForSeconds{TRY_AGAIN_SECONDS};
        Reset();
    }
}

void ParentalDialog::Describe(nlohmann::json& out) const {
    const gui::Text* text = p_text.Get();
    out["words"] = text ? text->text() : "";
    out["verificationPin"] = verificationPin;
    out["enteredKeys"] = enteredKeys;
    out["inputEnabled"] = _input_enabled;
}

}  // namespace ui::dialogs
