/*
 * Builds the widgets of the dialogs out of scene objects. Each builder makes a child of the object
 * it is given, sizes it, and adds the image, text or control it needs. The larger builders stand
 * on the smaller ones: a close button is an icon button, and that is a picture with a button added
 * to the same object. The returned references let the caller adjust the widget further and connect
 * its events.
 */
#include "app/scenes/DialogWidgets.h"

#include "app/scenes/SceneStyle.h"
#include "files/FileUtils.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace scenes {

namespace {
constexpr float CLOSE_SIZE = 96;
constexpr float KNOB_SIZE = 72;
}  // namespace

// The size is kept in the panel's sizeDelta, and AddCloseButton reads it back from there, so it
// has to be set before a close button is added.
engine::SceneObject& AddPanel(FileUtils& files, engine::SceneObject& parent, engine::Vec2 size) {
    auto& panel = parent.world().CreateObject("Panel", &parent);
    panel.transform.sizeDelta = size;  // centred by the default anchors and pivot
    auto& image = panel.AddComponent<gui::Image>();
    image.sprite = files.GetAsset<gui::SpritePtr>("ui/PanelBG");
    return panel;
}

gui::Text& AddLabel(engine::SceneObject& parent, const std::string& name, engine::Rect rect,
                    const std::string& text, int fontSize, engine::Color color, bool bold) {
    auto& object = parent.world().CreateObject(name, &parent);
    Place(object, rect);
    auto& label = object.AddComponent<gui::Text>();
    label.font = bold ? BOLD_FONT : REGULAR_FONT;
    label.bold = bold;
    label.fontSize = fontSize;
    label.color = color;
    // Labels lie on top of buttons and keys, so they leave the tap to what is beneath them.
    label.raycastTarget = false;
    // The text goes in as source text for translation. Words that must stay as they are go in
    // through SetText afterwards, as the language names do.
    label.SetSourceText(text);
    return label;
}

gui::Image& AddPicture(FileUtils& files, engine::SceneObject& parent, const std::string& name,
                       engine::Rect rect, const std::string& sprite) {
    auto& object = parent.world().CreateObject(name, &parent);
    Place(object, rect);
    auto& image = object.AddComponent<gui::Image>();
    image.sprite = files.GetAsset<gui::SpritePtr>(sprite);
    // Pictures keep their shape within the rectangle. Callers whose art has to fill it, such as
    // the keypad's keys and the settings tabs, turn this off on the returned image.
    image.preserveAspect = true;
    return image;
}

gui::Button& AddPillButton(FileUtils& files, engine::SceneObject& parent, const std::string& name,
                           engine::Rect rect, const std::string& text, engine::Color color,
                           gui::Text** label) {
    auto& object = parent.world().CreateObject(name, &parent);
    Place(object, rect);
    auto& image = object.AddComponent<gui::Image>();
    image.sprite = files.GetAsset<gui::SpritePtr>("ui/Button");
    image.color = color;
    // The label keeps 12 clear at each end: on a pill 320 wide it starts at 12 and is 296 wide.
    auto& text_ = AddLabel(object, "Label", {12, 0, rect.width - 24, rect.height}, text, 38, WHITE);
    if (label) *label = &text_;
    return object.AddComponent<gui::Button>();
}

gui::Button& AddIconButton(FileUtils& files, engine::SceneObject& parent, const std::string& name,
                           engine::Rect rect, const std::string& sprite) {
    auto& image = AddPicture(files, parent, name, rect, sprite);
    return image.gameObject().AddComponent<gui::Button>();
}

gui::Button& AddCloseButton(FileUtils& files, engine::SceneObject& panel) {
    // On a panel 900 wide the button's left edge is at 900 - 76.8 = 823.2 and its top at -19.2, so
    // it sticks out by 19.2 both to the right and above.
    const engine::Vec2 size = panel.transform.sizeDelta;
    // Over the panel's top-right corner (the top-left one, mirrored right to left).
    return AddIconButton(files, panel, "Close", {size.x - CLOSE_SIZE * 0.8f, -CLOSE_SIZE * 0.2f, CLOSE_SIZE, CLOSE_SIZE},
                         "ui/Close");
}

// Both `background` and `knob` are written without a check and must not be null, unlike the
// optional label of AddPillButton.
gui::Toggle& AddSwitch(FileUtils& files, engine::SceneObject& parent, const std::string& name,
                       engine::Rect rect, gui::Image** background, gui::Image** knob) {
    auto& object = parent.world().CreateObject(name, &parent);
    Place(object, rect);
    auto& bg = object.AddComponent<gui::Image>();
    bg.sprite = files.GetAsset<gui::SpritePtr>("ui/ToggleBG");
    *background = &bg;

    // Stretched across the switch less its own width, so the pivot's x picks the knob's
    // place between the two ends.
    auto& knobObject = parent.world().CreateObject("Knob", &object);
    auto& t = knobObject.transform;
    t.anchorMin = {0, 0.5f};
    t.anchorMax = {1, 0.5f};
    t.pivot = {0.5f, 0.5f};
    t.anchoredPosition = {0, 0};
    // The size adds to the stretched width: on a switch 170 wide it is 72 - 170 = -98, which
    // leaves a knob 72 wide.
    t.sizeDelta = {KNOB_SIZE - rect.width, KNOB_SIZE};
    auto& knobImage = knobObject.AddComponent<gui::Image>();
    knobImage.sprite = files.GetAsset<gui::SpritePtr>("ui/ToggleKnob");
    knobImage.raycastTarget = false;
    *knob = &knobImage;
    return object.AddComponent<gui::Toggle>();
}

}  // namespace scenes
