#include "ui/HubServices.h"

#include "analytics/AnalyticsScript.h"
#include "core/Master.h"
#include "platform/engine/Handle.h"
#include "platform/services/Audio.h"
#include "platform/services/Platform.h"
#include "platform/services/ResourceBundle.h"
#include "settings/UserSetting.h"
#include "ui/Dialogs.h"

namespace ui::hub {

namespace {
engine::Handle<dialogs::Dialogs>& Registered() {
    static engine::Handle<dialogs::Dialogs> dialogs;
    return dialogs;
}
}  // namespace

dialogs::Dialogs* DialogManager() { return Registered().Get(); }

void RegisterDialogManager(dialogs::Dialogs& dialogs) { Registered() = engine::Handle<dialogs::Dialogs>(dialogs); }

void PlaySound(SoundClips clip) {
    const auto& platform = services::Platform::Current();
    UserSetting* settings = UserSettings();
    if (!platform.audio || !platform.bundle || !settings || !settings->GetSoundsVal()) return;
    auto file = platform.bundle->Find("AudioClips/" + std::string(SoundClipName(clip)), {".ogg", ".wav"});
    if (!file) return;
    platform.audio->StopEffect();
    platform.audio->PlayEffect(*file);
}

UserSetting* UserSettings() {
    Master* master = Master::instance();
    return master ? master->usersettings() : nullptr;
}

void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) {
    AnalyticsScript* analytics = AnalyticsScript::Instance;
    if (!analytics)
        if (Master* master = Master::instance()) analytics = master->analytics();
    if (analytics) analytics->LogEvent(name, parameterName, parameterValue);
}

services::ISystem* System() { return services::Platform::Current().system; }

}  // namespace ui::hub
