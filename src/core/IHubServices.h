// The hub's shared services as the screens are handed them by the scene builder: a screen
// holds this and never looks the hub up. Main thread only.
#pragma once

#include "promo/PromoApp.h"

class AnalyticsScript;
class AppGlobalConst;
class AudioSource;
class FileUtils;
class Sounds;
class UserSetting;

namespace services {
class IDateClock;
class IPreferenceStore;
class Language;
class IRandom;
class ISystem;
}  // namespace services

class IHubServices {
public:
    virtual ~IHubServices() = default;

    virtual AnalyticsScript* analytics() = 0;
    // Effects gated by the sounds switch.
    virtual Sounds* sounds() = 0;
    virtual UserSetting* usersettings() = 0;
    // The content constants, with the remote values the start sequence took.
    virtual AppGlobalConst& appGlobalConst() = 0;
    // The list the promo catalogue delivered last; empty before the first delivery.
    virtual const promo::PromoAppList& promoApps() const = 0;
    // The platform's application actions; null when the platform has none.
    virtual services::ISystem* system() = 0;
    // Null when the platform has none.
    virtual services::IPreferenceStore* preferences() = 0;
    virtual services::IRandom* random() = 0;
    virtual const services::IDateClock& dateClock() = 0;
    // The video cache and the bundle's assets.
    virtual FileUtils& files() = 0;
    // The background music's source, which the player and the break pause and play; null
    // without the start scene's music object.
    virtual AudioSource* musicSource() = 0;
    // Pauses the background music, when there is any.
    void PauseMusic();
    // The language the app shows; null where texts are not translated (English).
    virtual const services::Language* language() = 0;
};
