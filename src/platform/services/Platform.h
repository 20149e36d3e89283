// The platform services the app runs on, chosen once by app/ (real backends) or by a
// test fixture (doubles). The hub takes the installed set when it is made and hands the
// services on to what it builds and to the scene builder; an app class is handed what it
// uses rather than reading Current() itself.
// Main thread only, except where a service's own header says otherwise.
#pragma once

#include <filesystem>

namespace services {

class IPreferenceStore;
class IRemoteSettings;
class IHttpClient;
class IAudio;
class IVideoPlaybackFactory;
class IReachability;
class IAnalyticsService;
class IPushService;
class IReviewService;
class ISystem;
class IRandom;
class IPlayHistory;
class IDateClock;
class IImageCodec;
class ResourceBundle;
class Language;

struct Platform {
    IPreferenceStore* preferences = nullptr;
    IRemoteSettings* remoteSettings = nullptr;
    IHttpClient* http = nullptr;
    IAudio* audio = nullptr;
    IVideoPlaybackFactory* video = nullptr;
    IReachability* reachability = nullptr;
    IAnalyticsService* analytics = nullptr;
    IPushService* push = nullptr;
    IReviewService* review = nullptr;
    ISystem* system = nullptr;
    IRandom* random = nullptr;
    IPlayHistory* history = nullptr;
    // Always set: every start counts from it.
    const IDateClock* dateClock = nullptr;
    const ResourceBundle* bundle = nullptr;
    // Null where no images can be decoded: pictures read as missing.
    const IImageCodec* images = nullptr;
    // Null where no texts are translated: every text shows in English.
    Language* language = nullptr;
    // The persistent data folder: preferences and downloaded videos.
    std::filesystem::path dataFolder;
    // What can be fetched again: the promo list and its images.
    std::filesystem::path cacheFolder;

    // Keeps a set installed for as long as it lives, then puts back the set that was
    // installed before it. Installations end in the reverse order they began.
    class [[nodiscard]] Installation {
    public:
        ~Installation();
        Installation(Installation&& other) noexcept;
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
        Installation& operator=(Installation&&) = delete;

    private:
        friend struct Platform;
        explicit Installation(Platform& platform);

        Platform* _installed;
        Platform* _previous;
    };

    // The installed set.
    static Platform& Current();
    // The installed set, or null before any is: for what has a sound default without one.
    static Platform* Installed();
    static Installation Install(Platform& platform) { return Installation(platform); }
};

}  // namespace services
