/*
 * Puts a message and its icon on the banner, raises the animator's flag and leaves a timed call to
 * lower it and run the stored callback. The parts are looked up in Start, or by ShowToast when it
 * comes first.
 */
#include "player/Toast.h"

#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void Toast::FindParts() {
    toasterAnim = gameObject().GetComponent<gui::Animator>();
    toastText = nullptr;
    // The first text found ends the search, so the order of the children decides which one carries
    // the message.
    for (size_t i = 0; i < gameObject().childCount() && !toastText; ++i)
        toastText = gameObject().child(i)->GetComponentInChildren<gui::Text>(true);
}

void Toast::ShowToast(const std::string& message, Callback onCompleted) {
    // A toast asked for before its first frame finds its parts now.
    if (!toasterAnim || !toastText) FindParts();
    if (toastText) toastText->SetSourceText(message);
    if (gui::Image* picture = icon.Get()) {
        const auto found = icons.find(message);
        picture->sprite = found != icons.end() ? found->second : nullptr;
        picture->SetEnabled(picture->sprite != nullptr);
    }
    if (toasterAnim) toasterAnim->SetBool(SHOW_PARAMETER, true);
    onShown = std::move(onCompleted);
    Invoke("StopShowingToast", SHOW_SECONDS, [this] { StopShowingToast(); });
}

void Toast::StopShowingToast() {
    if (toasterAnim) toasterAnim->SetBool(SHOW_PARAMETER, false);
    if (onShown) onShown();
}

bool Toast::IsShowing(const std::string& message) const {
    // The text stays in place after the hide, so the flag has to be checked as well.
    return toasterAnim && toasterAnim->GetBool(SHOW_PARAMETER) && toastText && toastText->text() == message;
}

void Toast::Describe(nlohmann::json& out) const {
    out["text"] = toastText ? toastText->text() : "";
    out["shown"] = toasterAnim && toasterAnim->GetBool(SHOW_PARAMETER);
}
