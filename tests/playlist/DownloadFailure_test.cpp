// A tapped download that fails, as a child meets it on the main scene: the card shows the
// "try again" sign until the next tap, the banner changes to the failure, and a voice says
// so, after the no-internet voice when the server could not be reached. Real transfers with libcurl; audio
// recorded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/backends/curl/CurlHttpClient.h"
#include "platform/ui/Image.h"
#include "player/PlayerSceneFixture.h"
#include "player/Toast.h"
#include "playlist/MediaObject.h"
#include "playlist/Playlist.h"
#include "settings/AppGlobalConst.h"
#include "support/FakeReachability.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

namespace {

using testing::ElementsAre;

class DownloadFailureTest : public player_testing::PlayerSceneTest {
protected:
    DownloadFailureTest() {
        platform.http = &client;
        platform.reachability = &reachability;
    }

    MediaObject& Button(size_t index) { return *playlist->videoThumbnails.at(index); }

    // Runs frames while the transfer goes on, until the button is back to DOWNLOAD.
    void RunUntilFailed(MediaObject& button) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (button.GetMediaStatus() != MediaStatus::DOWNLOAD && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1);
        }
        ASSERT_EQ(button.GetMediaStatus(), MediaStatus::DOWNLOAD);
    }

    backends::CurlHttpClient client{{.stallSeconds = 1, .connectTimeoutSeconds = 5, .maxRedirects = 5}};
    support::FakeReachability reachability;
};

TEST_F(DownloadFailureTest, TheCardShowsTryAgainAndAVoiceSaysSoAfterTheNoInternetVoiceForANetworkError) {
    support::TempFolder empty;
    support::NginxServer nginx(empty.path());  // every video is missing: HTTP 404
    Load();
    RunFor(3);  // the pop-in
    struct Case {
        const char* what;
        std::string cdn;
        std::vector<std::string> voices;
    } cases[] = {
        {"nothing listening", "http://127.0.0.1:1/", {"NOINTERNET", "DOWNLOADFAILED"}},
        {"server error", nginx.Url("/"), {"DOWNLOADFAILED"}},
    };
    MediaObject& button = Button(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen.hub->appGlobalConst().SetCDN_PATH(c.cdn);
        audio.effects.clear();
        const bool signBefore = button.downloadFailedShown();
        button.OnPointerDown();
        if (signBefore) {
            // The tap took the last sign away; the transfer runs over frames.
            EXPECT_FALSE(button.downloadFailedShown());
            EXPECT_EQ(button.GetMediaStatus(), MediaStatus::DOWNLOADING);
        }
        EXPECT_TRUE(screen.toast->IsShowing(VideoDownloadFlow::DOWNLOADING_TOAST));
        RunUntilFailed(button);
        // The banner says so at once, with its picture, instead of going on saying "downloading".
        EXPECT_TRUE(screen.toast->IsShowing(VideoDownloadFlow::DOWNLOAD_FAILED_TOAST));
        ASSERT_TRUE(screen.toast->icon);
        EXPECT_TRUE(screen.toast->icon->enabled() && screen.toast->icon->sprite);
        EXPECT_TRUE(button.downloadFailedShown());
        EXPECT_TRUE(button.downloadFailedObject->activeInHierarchy());
        // The first voice ends; the second follows it.
        RunFrames(2);
        audio.playingEffect.clear();
        RunFrames(2);
        std::vector<std::string> voices;
        for (const std::string& effect : audio.effects)
            if (effect != "PLOP" && effect != "DOWNLOAD") voices.push_back(effect);
        EXPECT_EQ(voices, c.voices);
    }
}

}  // namespace
