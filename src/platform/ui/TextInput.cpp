/*
 * Edits a string from the frame's keyboard input while focused and mirrors it into a label.
 * OnPointerDown gives the focus; Update then collects typed text, line breaks, the limit and
 * Backspace in a local copy and hands it to SetText once, so listeners hear of one change a frame.
 * DeactivateInputField ends the edit.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/ui/Text.h"

namespace gui {

namespace {

size_t CountCharacters(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

void PopCharacter(std::string& utf8) {
    // Continuation bytes go first, then the lead byte, so "é" disappears as a whole; an empty
    // string stays empty.
    while (!utf8.empty()) {
        unsigned char last = static_cast<unsigned char>(utf8.back());
        utf8.pop_back();
        if ((last & 0xC0) != 0x80) break;  // removed the first byte of the character
    }
}

}  // namespace

void TextInput::SetText(std::string text) {
    if (text == _text) return;
    SetTextWithoutNotify(std::move(text));
    onValueChanged.Invoke(_text);
}

void TextInput::SetTextWithoutNotify(std::string text) {
    _text = std::move(text);
    Show();
}

void TextInput::DeactivateInputField() {
    if (!_focused) return;
    // Cleared before onEndEdit fires, so a listener that calls this again returns at once.
    _focused = false;
    Show();
    onEndEdit.Invoke(_text);
}

void TextInput::OnPointerDown(const PointerEvent&) {
    _focused = true;
    _pressedThisFrame = true;
    Show();
}

void TextInput::Update() {
    // Taken and cleared before the focus check, so the flag cannot outlast this frame. It keeps
    // the press that gave the focus from counting as one elsewhere.
    bool pressedHere = std::exchange(_pressedThisFrame, false);
    if (!_focused) return;
    const engine::Input& input = world().input();
    for (const engine::Touch& touch : input.touches())
        if (touch.phase == engine::TouchPhase::Began && !pressedHere) {
            DeactivateInputField();
            return;
        }
    std::string edited = _text;
    // Control codes are dropped, but bytes from 0x80 up pass, as they make up UTF-8 characters.
    for (unsigned char c : input.inputString())
        if (c >= 0x20 && c != 0x7F) edited.push_back(static_cast<char>(c));
    bool endEdit = false;
    if (input.GetKeyDown(engine::Key::Return)) {
        const bool shift = input.GetKey(engine::Key::LeftShift) || input.GetKey(engine::Key::RightShift);
        // With a lineCount of 3, Return in a text of 2 lines adds the third; at 3 lines it ends
        // the edit unless Shift is held.
        const size_t lines = 1 + static_cast<size_t>(std::count(edited.begin(), edited.end(), '\n'));
        if (lineCount > 1 && (shift || lines < lineCount))
            edited.push_back('\n');
        else
            endEdit = true;
    }
    while (characterLimit > 0 && CountCharacters(edited) > characterLimit) PopCharacter(edited);
    if (input.GetKeyDown(engine::Key::Backspace)) PopCharacter(edited);
    // Stored before the edit ends, so onEndEdit gets this frame's input too.
    SetText(edited);
    if (endEdit) DeactivateInputField();
    // Called even when nothing was typed, because the caret blinks.
    Show();
}

void TextInput::Show() {
    // On at 12.3 seconds, off at 12.7. The caret goes into the label only, not into _text.
    bool showCaret = _focused && std::fmod(world().time().unscaledTime(), 1.0) < 0.5;
    if (auto* label = textComponent.Get()) label->SetText(_text + (showCaret ? "|" : ""));
    if (auto* hint = placeholder.Get()) hint->SetActive(_text.empty() && !_focused);
}

void TextInput::Describe(nlohmann::json& out) const {
    out["text"] = _text;
    out["focused"] = _focused;
}

}  // namespace gui
