// The platform services the app runs on, chosen once by app/ (real backends) or by a
// test fixture (doubles). App classes reach a service through Platform::Current().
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
class ResourceBundle;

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
    const ResourceBundle* bundle = nullptr;
    // The persistent data folder: preferences and downloaded videos.
    std::filesystem::path dataFolder;
    // What can be fetched again: the promo list and its images.
    std::filesystem::path cacheFolder;

    // The installed set; Install(nullptr) clears it.
    static Platform& Current();
    static void Install(Platform* platform);
};

}  // namespace services
