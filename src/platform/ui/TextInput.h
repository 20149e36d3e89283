// A text field. A press on it focuses it; while focused it takes the text typed each frame
// (engine::Input::inputString), Backspace removes the last character, and Return or a
// press elsewhere ends the edit. A field of more than one line takes line breaks instead:
// Shift+Return always, Return while the text has fewer lines than the field shows. The
// text shows in `textComponent`, or `placeholder` while empty and unfocused.
#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace engine {
class SceneObject;
}

namespace gui {

class Text;

class TextInput : public PointerHandler {
public:
    engine::Event<const std::string&> onValueChanged;
    engine::Event<const std::string&> onEndEdit;
    engine::Handle<Text> textComponent;
    engine::Handle<engine::SceneObject> placeholder;
    size_t characterLimit = 0;  // in characters; 0 is unlimited
    size_t lineCount = 1;       // the lines the field shows
    bool interactable = true;

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool isFocused() const { return _focused; }
    void DeactivateInputField();

    unsigned HandledEvents() const override { return interactable ? Down | Up | Click : 0; }
    void OnPointerDown(const PointerEvent& event) override;
    void Describe(nlohmann::json& out) const override;

protected:
    void Update() override;
    void OnDisable() override { _focused = false; }

private:
    void Show();
    bool _focused = false;
    bool _pressedThisFrame = false;
    std::string _text;
};

}  // namespace gui
