// A message dialog with a title, a text, an optional close button, an optional picture
// and either one centred button (b0) or a pair (b1, b2). A button with an action only runs it, leaving the
// dialog open; a button without one closes the dialog. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"
#include "ui/DialogBase.h"
#include "ui/LabelledAction.h"

namespace engine {
class SceneObject;
}
namespace gui {
class Image;
class Text;
}

namespace ui::dialogs {

class GenericDialog : public DialogBase {
public:
    // Set by the template.
    engine::Handle<gui::Text> head;
    engine::Handle<engine::SceneObject> close;
    engine::Handle<gui::Text> content;
    engine::Handle<engine::SceneObject> b0, b1, b2;
    engine::Handle<gui::Text> bt0, bt1, bt2;
    // The colour of a destructive action's button; the others keep the template's.
    engine::Color destructive_color{0.90f, 0.32f, 0.34f, 1};
    engine::Handle<gui::Image> picture;

    // Two actions fill the pair, one fills the centred button; any other count leaves
    // the buttons, labels and actions as they were. The picture is hidden, so that only
    // the show that sets one has one.
    void SetContent(const std::string& head, const std::string& content,
                    const std::vector<misc::LabelledAction>& actions, bool showClose);
    // Shows `sprite` as the picture; null hides it.
    void SetPicture(gui::SpritePtr sprite);

    void ba0() { Tap(_a0); }
    void ba1() { Tap(_a1); }
    void ba2() { Tap(_a2); }

    void Describe(nlohmann::json& out) const override;

private:
    void Tap(const misc::LabelledAction::Action& action);
    // Paints the button on `object` for `action`.
    void Paint(const engine::Handle<engine::SceneObject>& object, const misc::LabelledAction& action);

    // Each button's colour from the template, read at the first fill.
    std::vector<engine::Color> _buttonColors;

    misc::LabelledAction::Action _a0, _a1, _a2;
};

}  // namespace ui::dialogs
