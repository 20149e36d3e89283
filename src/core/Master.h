// The hub: the one persistent object that starts the app and through which every part
// reaches the shared services (user settings, sound effects, analytics, push messaging,
// the downloader). It lives in the start scene; on its first active frame it runs the
// start sequence, loads the main scene "Rhyme" and then survives every scene load.
// Services are created on first use and kept for the life of the app.
// Main thread only; the frame tasks run on the hub's own object.
#pragma once

#include <memory>

#include "core/IDialogManager.h"
#include "core/IHubServices.h"
#include "core/MBSingleton.h"
#include "files/ICoroutineService.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Task.h"
#include "platform/engine/World.h"
#include "promo/PromoApp.h"

class AnalyticsScript;
class AppGlobalConst;
class BackGroundMusic;
class CloudMessaging;
class FileUtils;
class IDownloadService;
class QbInternet;
class Sounds;
class UserSetting;

namespace promo {
class PromoApps;
}

namespace services {
class IReviewService;
struct Platform;
}  // namespace services

class Master : public MBSingleton<Master>, public ICoroutineService, public IHubServices {
public:
    Master();
    ~Master() override;

    AnalyticsScript* analytics() override;
    CloudMessaging* messaging();
    // Downloads run as frame tasks on the hub.
    IDownloadService* downloader();
    // The connectivity check.
    QbInternet* internet();
    Sounds* sounds() override;
    UserSetting* usersettings() override;
    AppGlobalConst& appGlobalConst() override;
    services::ISystem* system() override;
    services::IPreferenceStore* preferences() override;
    services::IRandom* random() override;
    const services::IDateClock& dateClock() override;
    FileUtils& files() override { return *_files; }
    AudioSource* musicSource() override;
    const services::Language* language() override;
    // The dialog manager of the main scene; absent until it registers, and again once
    // the scene that held it is gone.
    IDialogManager* dialogs() const { return _dialogs.Get(); }
    // The promo catalogue, created by Init; null before.
    promo::PromoApps* promo() const { return _promo.get(); }
    // The list the catalogue delivered last; empty before the first delivery.
    const promo::PromoAppList& promoApps() const override { return _promoApps; }

    // The platform installed when the hub was made, for the services the scenes build.
    const services::Platform& platform() const { return _platform; }

    // Initialises the services; the steps and their order are in the definition.
    void Init();
    // The first half of Init: settings, remote constants, the main-scene handlers.
    void InitializeManagers();
    // One second after start: asks the promo catalogue for a newer list if the remote
    // promo version is above the user's.
    engine::Task LateInit();
    // The store review prompt; its outcome changes nothing.
    engine::Task ShowInAppRatus();
    // Keeps a delivered list; an absent one leaves the previous list.
    void OnPromoLoaded(const promo::PromoAppList* apps);
    // Keeps the manager for as long as its object lives.
    template <class Manager>
    void RegisterDialogs(Manager* dialogs) {
        _dialogs = engine::Handle<IDialogManager>(engine::Handle<Manager>(dialogs));
    }
    // Creates an object "Dialogs" with a fresh manager of the given kind on it and keeps
    // that manager.
    template <class Manager>
    void InitDialogs() {
        auto& object = world().CreateObject("Dialogs");
        RegisterDialogs(&object.AddComponent<Manager>());
    }

    // Frame tasks on the hub's object, which outlives scene loads.
    engine::TaskHandle StartCoroutine(engine::Task routine) override;
    void StopCoroutine(engine::TaskHandle routine) override;

    services::IReviewService* reviewManager = nullptr;
    // Set by the start scene: the music the hub starts and switches with the setting.
    engine::Handle<BackGroundMusic> music;

protected:
    // The start sequence, once, on the first active frame.
    void Start() override;

private:
    void OnMusicSwitched(bool on);

    // The platform installed when the hub was made; every service the hub hands out
    // comes from it.
    services::Platform& _platform;
    // Made with the hub and gone last, after every service that reads the cache.
    std::unique_ptr<FileUtils> _files;
    std::unique_ptr<AnalyticsScript> _analytics;
    std::unique_ptr<AppGlobalConst> _appGlobalConst;
    std::unique_ptr<CloudMessaging> _messaging;
    std::unique_ptr<IDownloadService> _downloader;
    std::unique_ptr<QbInternet> _internet;
    engine::Handle<IDialogManager> _dialogs;
    promo::PromoAppList _promoApps;
    std::unique_ptr<promo::PromoApps> _promo;
    std::unique_ptr<Sounds> _sounds;
    std::unique_ptr<UserSetting> _usersettings;
};
