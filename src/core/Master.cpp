/*
 * Runs the app's start sequence and creates shared services on demand. On the first active frame,
 * Start initialises settings, constants, music and the promo catalogue, then asks for the main
 * scene, whose load event sets up the sound sources and push messaging. One second later LateInit
 * may ask for a newer promo list, while the review prompt can run beside it as a separate frame
 * task. Some getters build on others: sounds needs the user settings, which need analytics, so
 * callers need not create them in any order.
 */
#include "core/Master.h"

#include "BuildConfig.h"
#include "analytics/AnalyticsScript.h"
#include "core/SceneDelegates.h"
#include "device/BackGroundMusic.h"
#include "device/QbInternet.h"
#include "device/Sounds.h"
#include "files/DownloadService.h"
#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/services/DateClock.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Review.h"
#include "platform/services/System.h"
#include "promo/PromoApps.h"
#include "push/CloudMessaging.h"
#include "settings/AppGlobalConst.h"
#include "settings/LocalStorage.h"
#include "settings/RemoteService.h"
#include "settings/UserSetting.h"

namespace {

constexpr const char* SHOW_RATING = "show_rating";

void ScreenSettings(services::ISystem* system) {
    if (system) {
        system->SetTargetFrameRate(60);
        system->SetScreenNeverSleeps(true);
    }
}

}  // namespace

// The header declares _platform before _files, so the reference is bound by the time the file
// helper's arguments are read from it.
Master::Master()
    : _platform(services::Platform::Current()),
      _files(std::make_unique<FileUtils>(_platform.dataFolder, _platform.bundle, _platform.images)) {}
// Defined here because destroying the unique_ptr members needs the full service types, which the
// header only forward-declares.
Master::~Master() = default;

AnalyticsScript* Master::analytics() {
    if (!_analytics) _analytics = std::make_unique<AnalyticsScript>(_platform.analytics);
    return _analytics.get();
}

CloudMessaging* Master::messaging() {
    if (!_messaging) _messaging = std::make_unique<CloudMessaging>(_platform);
    return _messaging.get();
}

IDownloadService* Master::downloader() {
    if (!_downloader) _downloader = std::make_unique<DownloadService>(*this, _platform);
    return _downloader.get();
}

QbInternet* Master::internet() {
    if (!_internet) _internet = std::make_unique<QbInternet>(_platform.reachability);
    return _internet.get();
}

Sounds* Master::sounds() {
    if (!_sounds) _sounds = std::make_unique<Sounds>(*usersettings(), _platform.audio, *_files, _platform.language);
    return _sounds.get();
}

services::ISystem* Master::system() { return _platform.system; }
services::IPreferenceStore* Master::preferences() { return _platform.preferences; }
services::IRandom* Master::random() { return _platform.random; }
const services::IDateClock& Master::dateClock() { return *_platform.dateClock; }
const services::Language* Master::language() { return _platform.language; }

AppGlobalConst& Master::appGlobalConst() {
    if (!_appGlobalConst)
        _appGlobalConst = std::make_unique<AppGlobalConst>(*_platform.preferences, _platform.remoteSettings,
                                                           build_config::CDN_BASE_URL);
    return *_appGlobalConst;
}

// Two handles are checked, since either the music component or its source may already be gone;
// null then tells the caller there is nothing to play or pause.
AudioSource* Master::musicSource() {
    BackGroundMusic* tune = music.Get();
    return tune ? tune->bgMusicSource.Get() : nullptr;
}

void Master::OnMusicSwitched(bool on) {
    if (BackGroundMusic* tune = music.Get())
        on ? tune->ResumeBackGroundMusic() : tune->PauseBackGroundMusic();
}

UserSetting* Master::usersettings() {
    if (!_usersettings) {
        _usersettings = std::make_unique<UserSetting>(*_platform.preferences, *analytics());
        // Subscribed only in the branch that creates the settings, so repeated calls never make
        // one switch reach the hub twice.
        _usersettings->musicSwitched += engine::BindWeak(this, &Master::OnMusicSwitched);
    }
    return _usersettings.get();
}

void Master::Start() {
    services::Log::SetEnabled(false);
    ScreenSettings(system());
    Init();
    // Comes after Init because the handlers for the main scene's load must be in place before that
    // load is announced.
    world().LoadScene(SceneDelegates::MAIN_SCENE_NAME);
    Component::StartCoroutine(LateInit(), "LateInit");

    // At most once per installation, whatever the prompt's outcome.
    auto& preferences = *_platform.preferences;
    // The day count is inclusive: with a period of 3, day 2 does not qualify and day 3 does. A
    // missing flag reads as 0, meaning not yet asked.
    if (LocalStorage(preferences).GetDaysSinceInstalled() >=
            nuv::remote::RemoteService(_platform.remoteSettings).NATIVE_REVIEW_PERIOD() &&
        preferences.GetInt(SHOW_RATING, 0) == 0) {
        Component::StartCoroutine(ShowInAppRatus(), "ShowInAppRatus");
        preferences.SetInt(SHOW_RATING, 1);
    }
}

void Master::Init() {
    // Comes first because the tune's start below reads the music setting.
    InitializeManagers();
    // The start scene made the music object with the hub, before this first frame.
    if (BackGroundMusic* tune = music.Get())
        tune->Initialize(*usersettings(), *_files, SceneDelegates::MainScene);
    LocalStorage storage(*_platform.preferences);
    storage.UpdateSessionCount();
    storage.UpdateDaysSinceInstalled(dateClock().UtcNow());
    ScreenSettings(system());
    appGlobalConst().Initialize();

    _promo = std::make_unique<promo::PromoApps>(*this, _platform, *_files, appGlobalConst());
    _promo->promoLoaded += engine::BindWeak(
        this, [](Master* hub, const promo::PromoAppList& apps) { hub->OnPromoLoaded(&apps); });
    // Called after subscribing, so a list delivered during this call still reaches the hub.
    _promo->LoadExisting();
}

void Master::InitializeManagers() {
    usersettings()->Initialize(dateClock().UtcNow());
    usersettings()->UpdateDaysSinceInstalled(dateClock().UtcNow());
    appGlobalConst().Initialize();

    SceneDelegates::Initialize();
    SceneDelegates::onMainSceneLoaded +=
        engine::BindWeak(this, [](Master* hub) { hub->sounds()->SetAudioSources(); });
    SceneDelegates::onMainSceneLoaded +=
        engine::BindWeak(this, [](Master* hub) { hub->messaging()->Initialize(); });
}

engine::Task Master::LateInit() {
    co_await engine::WaitForSeconds{1.0};
    // Only a strictly higher remote version triggers the check: 5 against a stored 4 does, 4
    // against 4 does not.
    if (appGlobalConst().PROMO_VERSION > usersettings()->promoVersion() && _promo) _promo->CheckForUpdate();
}

void Master::OnPromoLoaded(const promo::PromoAppList* apps) {
    if (apps) _promoApps = *apps;
}

// Each step can end the prompt quietly: no review service, no request, a non-zero error code or no
// launch. The request stays in a local because the launch needs it after the wait.
engine::Task Master::ShowInAppRatus() {
    reviewManager = _platform.review;
    if (!reviewManager) co_return;
    auto request = reviewManager->RequestReviewFlow();
    if (!request) co_return;
    co_await engine::WaitFor(request);
    if (request->ErrorCode() != 0) co_return;
    auto launch = reviewManager->LaunchReviewFlow(*request);
    if (launch) co_await engine::WaitFor(launch);
}

engine::TaskHandle Master::StartCoroutine(engine::Task routine) {
    // The Component:: qualifier matters: an unqualified call would find this override again and
    // recurse without end.
    return Component::StartCoroutine(std::move(routine));
}

void Master::StopCoroutine(engine::TaskHandle routine) { Component::StopCoroutine(routine); }
