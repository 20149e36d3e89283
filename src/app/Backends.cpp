/*
 * Builds every service of a desktop run and hands the app plain pointers to them. Create() opens
 * the preference store first, the one step whose failure ends it, then makes the rest so that
 * whatever a service takes by pointer or reference already exists. Services keeps the ownership,
 * while services::Platform gets the addresses and is installed once they are all set. Teardown
 * runs the other way: the preferences are saved, the platform is uninstalled, and the services
 * close in reverse order of declaration.
 */
#include "app/Backends.h"

#include <cstdlib>
#include <map>

#include "BuildConfig.h"
#include "app/LazyVideoPlayback.h"
#include "app/PreferenceOverrides.h"
#include "platform/backends/analytics/AnalyticsConfig.h"
#include "platform/backends/analytics/LocalAnalyticsService.h"
#include "platform/backends/curl/CurlHttpClient.h"
#include "platform/backends/icu/IcuLocaleFormats.h"
#include "platform/backends/mosquitto/MosquittoPushService.h"
#include "platform/backends/mosquitto/MqttConfig.h"
#include "platform/backends/mpv/MpvVideoPlaybackFactory.h"
#include "platform/backends/remote/JsonRemoteSettings.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/SdlFrameLoop.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlSystem.h"
#include "platform/backends/sqlite/SqlitePlayHistory.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/backends/system/IfaddrsReachability.h"
#include "platform/backends/system/MtRandom.h"
#include "platform/backends/system/NoReviewService.h"
#include "platform/backends/system/SystemDateClock.h"
#include "platform/backends/system/UrlOpener.h"
#include "platform/services/Language.h"
#include "platform/services/ResourceBundle.h"

namespace app {

namespace {
// The stored preference that holds the content CDN base URL.
constexpr const char* CDN_PREFERENCE = "cdn_path";
}  // namespace

// Declared in the order they may be built; destroyed in reverse, users before what they use.
struct Backends::Services {
    std::unique_ptr<backends::SqlitePreferenceStore> store;
    // Built from *store, so it must be declared after it; the language and the platform read
    // preferences through this layer, not from store directly.
    std::unique_ptr<PreferenceOverrides> preferences;
    std::unique_ptr<backends::SqlitePlayHistory> history;
    // Held by value, with its address given to language. The address stays good because Services
    // lives on the heap and only the unique_ptr to it is moved.
    backends::IcuLocaleFormats localeFormats;
    std::unique_ptr<services::Language> language;
    // remote takes a raw pointer to this client, so the client has to be destroyed after it.
    std::unique_ptr<backends::CurlHttpClient> http;
    std::unique_ptr<backends::JsonRemoteSettings> remote;
    std::unique_ptr<backends::SdlAudio> audio;
    std::unique_ptr<backends::MpvVideoPlaybackFactory> mpv;
    // Made from *mpv and the one of the two that the platform exposes; mpv has to outlast it.
    std::unique_ptr<LazyVideoPlaybackFactory> video;
    backends::SteadyWorkerClock analyticsClock;
    std::unique_ptr<backends::LocalAnalyticsService> analytics;
    std::unique_ptr<backends::MosquittoPushService> push;
    std::unique_ptr<backends::NoReviewService> review;
    std::unique_ptr<backends::IfaddrsReachability> reachability;
    std::unique_ptr<backends::MtRandom> random;
    backends::SystemDateClock dateClock;
    backends::SdlImageCodec images;
    // The callback inside system keeps a raw pointer to this opener, so it is declared first and
    // destroyed last of the two.
    std::unique_ptr<backends::UrlOpener> urlOpener;
    std::unique_ptr<backends::SdlSystem> system;
};

services::ErrorOr<std::unique_ptr<Backends>> Backends::Create(const BackendSettings& settings,
                                                              backends::SdlFrameLoop& loop) {
    // The services gather here before a Backends exists, so a failed return destroys just what was
    // built: nothing is saved and no platform was installed.
    auto s = std::make_unique<Services>();
    const AppFolders& folders = settings.folders;
    auto opened = backends::SqlitePreferenceStore::Open(folders.data);
    if (!opened)
        return services::Fail("cannot open the preference store: " + opened.error().message,
                              opened.error().code);
    s->store = std::move(*opened);
    std::map<std::string, std::string> overrides;
    // The URL goes into the overrides map and is not written to the store here, so it holds for
    // this run; an empty one adds no entry.
    if (!settings.cdnUrl.empty()) overrides[CDN_PREFERENCE] = settings.cdnUrl;
    s->preferences = std::make_unique<PreferenceOverrides>(*s->store, std::move(overrides));
    s->history = backends::SqlitePlayHistory::Open(folders.data);
    // The catalogues lie beside the bundle: build/locale, or PREFIX/share/locale.
    const std::filesystem::path locale =
        settings.bundle ? settings.bundle->Root().parent_path() / "locale" : std::filesystem::path();
    s->language = std::make_unique<services::Language>(locale, &s->localeFormats);
    // Needs preferences to be built already, since the stored language is read through it; the
    // lambda supplies the environment variables to choose from.
    s->language->Set(services::Language::Chosen(s->preferences->GetString(services::Language::PREFERENCE_KEY),
                                                [](const char* name) { return std::getenv(name); }));

    s->http = std::make_unique<backends::CurlHttpClient>();
    s->remote =
        std::make_unique<backends::JsonRemoteSettings>(s->http.get(), settings.remoteConfig, folders.cache);
    s->audio = std::make_unique<backends::SdlAudio>(settings.headless ? "dummy" : nullptr);
    backends::MpvSettings mpv;
    if (settings.headless) mpv.audioOutput = "null";
    // Captures the loop by reference, so the caller's loop must outlive the Backends made here.
    mpv.wake = [&loop] { loop.Wake(); };
    s->mpv = std::make_unique<backends::MpvVideoPlaybackFactory>(mpv);
    s->video = std::make_unique<LazyVideoPlaybackFactory>(*s->mpv);
    backends::AnalyticsConfig analytics = backends::LoadAnalyticsConfig(folders.config, folders.state);
    // Set after loading, so the name and version of this build replace whatever the loaded
    // configuration held.
    analytics.serviceName = build_config::PACKAGE_ID;
    analytics.serviceVersion = build_config::VERSION_TEXT;
    s->analytics = std::make_unique<backends::LocalAnalyticsService>(std::move(analytics), s->analyticsClock);
    s->push = std::make_unique<backends::MosquittoPushService>(backends::LoadMqttConfig(folders.config));
    s->review = std::make_unique<backends::NoReviewService>();
    s->reachability = std::make_unique<backends::IfaddrsReachability>();
    s->random = std::make_unique<backends::MtRandom>();
    s->urlOpener = std::make_unique<backends::UrlOpener>();
    // The lambda copies the opener's raw pointer instead of capturing s, which is moved from a few
    // lines below and would be null by the time a URL is opened.
    s->system = std::make_unique<backends::SdlSystem>(
        loop, [opener = s->urlOpener.get()](const std::string& url) { opener->Open(url); });

    // The constructor is private, so std::make_unique cannot call it. From here on s is empty and
    // the services are reached through made.
    std::unique_ptr<Backends> made(new Backends(std::move(s)));
    services::Platform& p = made->_platform;
    Services& built = *made->_services;
    p.preferences = built.preferences.get();
    p.remoteSettings = built.remote.get();
    p.http = built.http.get();
    p.audio = built.audio.get();
    p.video = built.video.get();
    p.analytics = built.analytics.get();
    p.push = built.push.get();
    p.review = built.review.get();
    p.system = built.system.get();
    p.reachability = built.reachability.get();
    p.random = built.random.get();
    p.history = built.history.get();
    // dateClock and images are members by value, so their own addresses are given; they hold as
    // long as Services does.
    p.dateClock = &built.dateClock;
    p.images = &built.images;
    p.bundle = settings.bundle;
    p.language = built.language.get();
    p.dataFolder = folders.data;
    p.cacheFolder = folders.cache;
    // Comes last, when every pointer above is set, so that nobody can see a half-filled platform.
    // The optional stays empty until this point.
    made->_installation.emplace(services::Platform::Install(p));
    return made;
}

Backends::Backends(std::unique_ptr<Services> services) : _services(std::move(services)) {}

// The body runs before any member is destroyed, so the store is still open for the save. Then
// _installation goes first and _services last, because members are destroyed in reverse order of
// declaration.
Backends::~Backends() { _services->preferences->Save(); }

// Has to be called before the destructor runs, as that is when the audio service closes.
void Backends::LeaveToProcessExit() { _services->audio->LeaveDeviceToProcessExit(); }

void Backends::Poll() {
    _services->remote->Poll();
    _services->push->Poll();
    _services->audio->PauseWhenSilent();
}

}  // namespace app
