// Small builders for the dialogs and the main-screen buttons: a dialog panel, labels,
// pill buttons, round icon buttons and on/off switches, in the look of SceneStyle.h.
// Rectangles are in the parent's space, by their top-left corner; the art comes from the
// hub's files.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/BindWeak.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"

class FileUtils;

namespace gui {
class Image;
class Text;
class Toggle;
}  // namespace gui

namespace scenes {

inline constexpr engine::Color DIALOG_OVERLAY{0.10f, 0.06f, 0.22f, 0.62f};
inline constexpr engine::Color BUTTON_GREEN{0.30f, 0.74f, 0.42f, 1};
inline constexpr engine::Color BUTTON_BLUE{0.27f, 0.56f, 0.92f, 1};
inline constexpr engine::Color BUTTON_ORANGE{0.98f, 0.60f, 0.22f, 1};
inline constexpr engine::Color BUTTON_RED{0.90f, 0.32f, 0.34f, 1};
inline constexpr engine::Color BUTTON_GREY{0.62f, 0.62f, 0.70f, 1};

// A centred dialog panel of the given size, on the panel art.
engine::SceneObject& AddPanel(FileUtils& files, engine::SceneObject& parent, engine::Vec2 size);
gui::Text& AddLabel(engine::SceneObject& parent, const std::string& name, engine::Rect rect,
                    const std::string& text, int fontSize, engine::Color color, bool bold = true);
gui::Image& AddPicture(FileUtils& files, engine::SceneObject& parent, const std::string& name,
                       engine::Rect rect, const std::string& sprite);
// A tinted pill with a white label; `label` (if given) receives the label's text.
gui::Button& AddPillButton(FileUtils& files, engine::SceneObject& parent, const std::string& name,
                           engine::Rect rect, const std::string& text, engine::Color color,
                           gui::Text** label = nullptr);
// A round picture button (the "ui/..." art).
gui::Button& AddIconButton(FileUtils& files, engine::SceneObject& parent, const std::string& name,
                           engine::Rect rect, const std::string& sprite);
// A close button in the panel's top-right corner.
gui::Button& AddCloseButton(FileUtils& files, engine::SceneObject& panel);

// A switch: the tinted background and a knob whose pivot slides it along. `knob`
// receives the knob's image, `background` the background's.
gui::Toggle& AddSwitch(FileUtils& files, engine::SceneObject& parent, const std::string& name,
                       engine::Rect rect, gui::Image** background, gui::Image** knob);

// Calls `method` on `target` when the button is clicked, while `target` lives.
template <class T>
void OnClick(gui::Button& button, T& target, void (T::*method)()) {
    button.onClick += engine::BindWeak(&target, method);
}

}  // namespace scenes
