/*
 * Shows and hides a list of languages and carries a pick through to the stored preference, the
 * running language, the label and the listener. The label is worked out from the platform's
 * language object rather than from the code just picked, so it shows what is in use. Enabling the
 * component closes the list and rewrites the label.
 */
#include "screentime/LanguageChooser.h"

#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/services/Language.h"
#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Text.h"

void LanguageChooser::Open() {
    if (engine::SceneObject* choices = list.Get()) choices->SetActive(true);
}

void LanguageChooser::Close() {
    if (engine::SceneObject* choices = list.Get()) choices->SetActive(false);
}

void LanguageChooser::Choose(const std::string& code) {
    if (!platform) return;
    if (services::IPreferenceStore* preferences = platform->preferences) {
        preferences->SetString(services::Language::PREFERENCE_KEY, code);
        preferences->Save();
    }
    // The language is switched before ShowCurrent(), which reads the code back from it, and before
    // `changed`, so a listener that writes texts finds the new language in place.
    if (services::Language* language = platform->language) language->Set(code);
    Close();
    ShowCurrent();
    if (changed) changed();
}

void LanguageChooser::OnEnable() {
    Close();
    ShowCurrent();
}

void LanguageChooser::ShowCurrent() {
    const services::Language* language = platform ? platform->language : nullptr;
    const std::string code = language ? language->code() : services::Language::ENGLISH;
    // A code that matches no choice is shown as it stands instead of leaving the label blank.
    std::string name = code;
    for (const services::Language::Choice& choice : services::Language::Choices())
        if (code == choice.code) name = choice.ownName;
    if (gui::Text* label = current.Get()) label->SetText(name);
}

void LanguageChooser::Describe(nlohmann::json& out) const {
    const services::Language* language = platform ? platform->language : nullptr;
    out["language"] = language ? language->code() : services::Language::ENGLISH;
    const engine::SceneObject* choices = list.Get();
    out["open"] = choices && choices->activeSelf();
}
