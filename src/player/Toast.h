// The message banner of the main scene. ShowToast sets the text and the animator bool
// "ShouldNotShow" (true shows the banner, despite its name) and schedules the hide 2.8 s
// later; earlier schedules are not cancelled, so overlapping toasts hide at the first
// schedule's time. The stored callback runs at every hide that finds it. Beside the
// text, which is for grown-ups, a picture tells a child what happened: the icon the
// scene gave for that message, if any. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Sprite.h"

namespace gui {
class Animator;
class Image;
class Text;
}  // namespace gui

class Toast : public engine::Component {
public:
    using Callback = std::function<void()>;
    static constexpr float SHOW_SECONDS = 2.8f;
    static constexpr const char* SHOW_PARAMETER = "ShouldNotShow";

    gui::Animator* toasterAnim = nullptr;
    gui::Text* toastText = nullptr;
    Callback onShown;
    // Set by the scene: the picture beside each message; a message without one hides it.
    engine::Handle<gui::Image> icon;
    std::map<std::string, gui::SpritePtr> icons;

    void ShowToast(const std::string& message, Callback onCompleted);
    void StopShowingToast();
    // Whether the banner is up and says `message`.
    bool IsShowing(const std::string& message) const;

    void Describe(nlohmann::json& out) const override;

protected:
    void Start() override { FindParts(); }

private:
    void FindParts();
};
