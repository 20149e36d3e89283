/*
 * Fills one reusable dialog with a message and runs the action behind the tapped button.
 * SetContent writes the labels, stores the actions and paints the buttons; the taps then use what
 * was stored last. Since the dialog is reused, each fill with one or two actions must undo the
 * previous one's colours and visibility.
 */
#include "ui/GenericDialog.h"

#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/SetShown.h"

namespace ui::dialogs {

namespace {
void SetLabel(const engine::Handle<gui::Text>& text, const std::string& value) {
    if (gui::Text* label = text.Get()) label->SetSourceText(value);
}
}  // namespace

void GenericDialog::Paint(const engine::Handle<engine::SceneObject>& object,
                          const misc::LabelledAction& action) {
    const engine::Handle<engine::SceneObject>* buttons[] = {&b0, &b1, &b2};
    // The template colours are read before the first painting; read later, a destructive red could
    // be kept as a button's normal colour.
    if (_buttonColors.empty()) {
        for (const auto* button : buttons) {
            const gui::Image* image = button->Get() ? (*button)->GetComponent<gui::Image>() : nullptr;
            // White fills the place of a button without an image, so the indexes still match the
            // buttons.
            _buttonColors.push_back(image ? image->color : engine::Color{1, 1, 1, 1});
        }
    }
    for (size_t i = 0; i < std::size(buttons); ++i) {
        if (buttons[i]->Get() != object.Get()) continue;
        if (auto* image = object.Get() ? object->GetComponent<gui::Image>() : nullptr)
            image->color = action.destructive ? destructive_color : _buttonColors[i];
    }
}

void GenericDialog::SetContent(const std::string& headText, const std::string& contentText,
                               const std::vector<misc::LabelledAction>& actions, bool showClose) {
    SetLabel(head, headText);
    SetShown(close, showClose);
    SetLabel(content, contentText);
    // Removes the last message's picture, so SetPicture has to be called after SetContent.
    SetPicture(nullptr);
    if (actions.size() == 2) {
        SetLabel(bt1, actions[0].label);
        SetLabel(bt2, actions[1].label);
        _a1 = actions[0].action;
        _a2 = actions[1].action;
        Paint(b1, actions[0]);
        Paint(b2, actions[1]);
        // The centred button keeps its old label and action but is hidden while the pair is in
        // use.
        SetShown(b0, false);
        SetShown(b1, true);
        SetShown(b2, true);
    } else if (actions.size() == 1) {
        SetLabel(bt0, actions[0].label);
        _a0 = actions[0].action;
        Paint(b0, actions[0]);
        SetShown(b0, true);
        SetShown(b1, false);
        SetShown(b2, false);
    }
}

void GenericDialog::SetPicture(gui::SpritePtr sprite) {
    gui::Image* image = picture.Get();
    if (!image) return;
    // The null test must come before the move below, which empties the pointer.
    image->gameObject().SetActive(sprite != nullptr);
    image->sprite = std::move(sprite);
}

void GenericDialog::Tap(const misc::LabelledAction::Action& action) {
    if (action) {
        // A copy: the action may refill this dialog (and so replace itself) while it runs.
        auto run = action;
        // Nothing closes the dialog after this; an action that should end the message has to close
        // it or show another dialog.
        run();
    } else {
        Close();
    }
}

void GenericDialog::Describe(nlohmann::json& out) const {
    const gui::Text* title = head.Get();
    const gui::Text* message = content.Get();
    out["head"] = title ? title->text() : "";
    out["content"] = message ? message->text() : "";
}

}  // namespace ui::dialogs
