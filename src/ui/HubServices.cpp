/*
 * Looks each service up at the moment of the call and caches none, so callers follow any
 * replacement. While there is no Master, its lookups give null or an empty list and sounds are
 * skipped; events still go out if an analytics instance is registered.
 */
#include "ui/HubServices.h"

#include "analytics/AnalyticsScript.h"
#include "core/Master.h"
#include "device/Sounds.h"
#include "platform/services/Platform.h"
#include "settings/UserSetting.h"
#include "ui/Dialogs.h"

namespace ui::hub {

dialogs::Dialogs* DialogManager() {
    Master* master = Master::instance();
    // The cast gives null both for no manager and for one of another class.
    return master ? dynamic_cast<dialogs::Dialogs*>(master->dialogs()) : nullptr;
}

void RegisterDialogManager(dialogs::Dialogs& dialogs) {
    // Without a Master the registration is silently skipped, so the Master must exist before the
    // manager's Awake runs.
    if (Master* master = Master::instance()) master->RegisterDialogs(&dialogs);
}

void PlaySound(SoundClips clip) {
    if (Master* master = Master::instance()) master->sounds()->PlayAudio(clip);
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

promo::PromoAppList PromoApps() {
    Master* master = Master::instance();
    return master ? master->promoApps() : promo::PromoAppList();
}

services::ISystem* System() { return services::Platform::Current().system; }

}  // namespace ui::hub
