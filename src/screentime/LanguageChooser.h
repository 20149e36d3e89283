// The "Language" row of the Grown-ups tab: a button naming the language in use, and the
// list it opens with every language in its own name. A choice is stored as a preference,
// applied to the platform's language at once (every text set by its source follows on its
// next frame) and reported through `changed`, so the tab can write its own texts again.
// Nothing is rebuilt: what plays goes on. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace gui {
class Text;
}

namespace services {
struct Platform;
}

class LanguageChooser : public engine::Component {
public:
    // Set by the scene: the hub's platform, whose language and preferences a choice changes.
    const services::Platform* platform = nullptr;
    engine::Handle<gui::Text> current;         // the row's button label
    engine::Handle<engine::SceneObject> list;  // the choices, hidden until opened
    std::function<void()> changed;

    void Open();
    void Close();
    // Applies and stores `code`, one of services::Language::Choices().
    void Choose(const std::string& code);

    void Describe(nlohmann::json& out) const override;

protected:
    void OnEnable() override;

private:
    void ShowCurrent();
};
