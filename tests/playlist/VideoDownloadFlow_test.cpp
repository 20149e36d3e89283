/*
 * Runs the download flow with a real curl client against local HTTP servers and checks what
 * happens to the buttons, the cache folder and the scene. The flow reaches the scene through its
 * Hooks, which the fixture fills with lambdas that hand out its buttons and record toasts, sounds,
 * refreshes and failures. A typical test sets the CDN path, adds buttons, makes a flow, starts a
 * download and runs frames until the buttons have written "complete" or "failed" lines into
 * events. The transfers take real time, so frames alternate with short sleeps.
 */
#include "playlist/VideoDownloadFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "BuildConfig.h"
#include "files/DownloadService.h"
#include "files/FileUtils.h"
#include "platform/backends/curl/CurlHttpClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "settings/AppGlobalConst.h"
#include "support/LogCapture.h"
#include "support/PlatformFixture.h"
#include "support/TestServers.h"

namespace {

namespace fs = std::filesystem;

// What the servers hand out: a Matroska header, then anything.
const std::string VIDEO = std::string("\x1a\x45\xdf\xa3", 4) + "video bytes";

// A media button that records what the flow does to it.
class FakeMedia : public engine::Component, public IMedia {
public:
    std::string GetMediaName() const override { return name; }
    MediaStatus GetMediaStatus() const override { return status; }
    void SetMediaStatus(MediaStatus s) override { status = s; }
    std::string GetVideoDownloadableUrl() const override { return url; }
    // The fake changes its own status here and in the failure callback. A final PLAY or DOWNLOAD
    // in a test thus goes along with a line in events, which shows that the flow made the call.
    void OnVideoDownloadComplete() override {
        status = MediaStatus::PLAY;
        events->push_back("complete " + name);
    }
    void OnVideoDownloadFailed() override {
        status = MediaStatus::DOWNLOAD;
        events->push_back("failed " + name);
    }
    void DownloadProgress(float) override { ++progressCalls; }
    void ToggleAnimationState(bool) override {}
    // The video's cache folder bears this name, so a test can put something in its place
    // beforehand.
    std::string GetMediaDownlaodedName() const override { return name; }
    std::string GetMediaExtension() const override { return ".webm"; }
    gui::SpritePtr GetSprite() const override { return nullptr; }
    void StartUpAnimation(gui::ParticleEffect*, bool) override {}

    std::string name, url;
    MediaStatus status = MediaStatus::DOWNLOAD;
    // Points to the fixture's list, shared by its buttons, so the lines show the order across
    // buttons. AddMedia() must set it before a download ends, since both callbacks use it
    // unchecked.
    std::vector<std::string>* events = nullptr;
    int progressCalls = 0;
};

// Lends the coroutines of a scene component to DownloadService, which asks for an
// ICoroutineService.
class Runner : public engine::Component, public ICoroutineService {
public:
    engine::TaskHandle StartCoroutine(engine::Task routine) override {
        // The qualified name is needed: a plain StartCoroutine would find this override again and
        // recurse without end.
        return Component::StartCoroutine(std::move(routine));
    }
    void StopCoroutine(engine::TaskHandle routine) override { Component::StopCoroutine(routine); }
};

class VideoDownloadFlowTest : public support::PlatformTest {
protected:
    // The body runs after the members below are built, so downloader is constructed before
    // platform.http points to client. The client is in place before a test starts a transfer.
    VideoDownloadFlowTest() { platform.http = &client; }

    // Appends to buttons, so the order of the calls is the catalogue order that automatic
    // downloads follow. The world owns the component, and the reference holds until its object is
    // destroyed.
    FakeMedia& AddMedia(const std::string& name, const std::string& url) {
        auto& media = world().CreateObject("MediaButton").AddComponent<FakeMedia>();
        media.name = name;
        media.url = url;
        media.events = &events;
        buttons.push_back(Of(media));
        return media;
    }

    static engine::Handle<IMedia> Of(FakeMedia& media) { return engine::Handle<FakeMedia>(&media); }

    std::unique_ptr<VideoDownloadFlow> MakeFlow() {
        // The lambdas read the fixture's members at the moment they are called, so a change to
        // buttons or online also reaches a flow made earlier. They capture this, so the flow must
        // not outlive the fixture.
        return std::make_unique<VideoDownloadFlow>(
            VideoDownloadFlow::Hooks{
                .buttons = [this] { return buttons; },
                .downloader = [this] { return &downloader; },
                .isOnline = [this] { return online; },
                .showToast = [this](const std::string& text) { toasts.push_back(text); },
                .playSound = [this](SoundClips clip) { sounds.push_back(clip); },
                .refreshUpNext = [this] { ++upNextRefreshes; },
                .downloadFailed = [this](IMedia& media,
                                         bool network) { told[media.GetMediaName()] = network; },
            },
            files, constants);
    }

    // Runs frames while real transfers go on, until `done` holds (bounded).
    template <class Pred>
    void RunUntil(Pred done, std::chrono::seconds bound = std::chrono::seconds(30)) {
        // The condition is tested before the first frame, and the deadline uses the steady clock,
        // so changes of the system time do not matter. Running out of time returns without a word;
        // the checks after the call have to notice it.
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1);
        }
    }

    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> found;
        std::error_code error;
        // Finds files at every depth, unfinished ones included, while bare folders do not count.
        // If the cache root does not exist, the error code is set, the loop never starts and the
        // list is empty.
        for (auto it = fs::recursive_directory_iterator(files.GetCacheRootPath(), error);
             !error && it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file()) found.push_back(it->path());
        return found;
    }

    // The stall limit is one second, so a server that goes silent fails soon, well inside the 30
    // seconds of RunUntil().
    backends::CurlHttpClient client{{.stallSeconds = 1, .connectTimeoutSeconds = 5, .maxRedirects = 5}};
    // Members are built in the order they are declared: runner needs hub, and downloader needs
    // runner, so these lines cannot change places.
    engine::SceneObject& hub = world().CreateObject("Master");
    Runner& runner = hub.AddComponent<Runner>();
    DownloadService downloader{runner, platform};
    FileUtils files{dataFolder(), platform.bundle, platform.images};
    AppGlobalConst constants{preferences(), nullptr, build_config::CDN_BASE_URL};
    std::vector<engine::Handle<IMedia>> buttons;
    std::vector<std::string> events, toasts;
    std::vector<SoundClips> sounds;
    bool online = true;
    int upNextRefreshes = 0;
    // The failed downloads told to the scene: whether each was a network error.
    std::map<std::string, bool> told;
};

TEST_F(VideoDownloadFlowTest, DownloadUrlIsTheCdnPathFollowedByTheRowPath) {
    struct Case {
        const char* cdn;
        const char* path;
        const char* url;
    } cases[] = {
        {"http://cdn.example/qb/rhymes/android/", "twinkle.webm",
         "http://cdn.example/qb/rhymes/android/twinkle.webm"},
        {"http://cdn.example/qb/rhymes/android/", "/twinkle.webm",
         "http://cdn.example/qb/rhymes/android//twinkle.webm"},
    };
    // The two parts are joined as they are: a path that starts with a slash gives two slashes in a
    // row, and none is removed or added.
    for (const auto& c : cases) {
        constants.SetCDN_PATH(c.cdn);
        FakeMedia& media = AddMedia("twinkle", c.path);
        EXPECT_EQ(MakeFlow()->DownloadUrl(media), c.url);
    }
}

TEST_F(VideoDownloadFlowTest, ATapDownloadsAndCachesTheVideo) {
    support::TempFolder source;
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // server starts.
    std::ofstream(source.path() / "twinkle.webm") << VIDEO;
    support::NginxServer nginx(source.path());
    constants.SetCDN_PATH(nginx.Url("/"));
    FakeMedia& media = AddMedia("twinkle", "twinkle.webm");
    auto flow = MakeFlow();

    flow->DownloadVideo(Of(media));
    // No frame has run yet, so status, toast and sound must all come from the tap itself and not
    // from the transfer.
    EXPECT_EQ(media.status, MediaStatus::DOWNLOADING);
    EXPECT_EQ(toasts, std::vector<std::string>{"Downloading Video !!"});
    EXPECT_EQ(sounds, std::vector<SoundClips>{SoundClips::DOWNLOAD});
    RunUntil([&] { return !events.empty(); });

    EXPECT_EQ(events, std::vector<std::string>{"complete twinkle"});
    EXPECT_EQ(media.status, MediaStatus::PLAY);
    EXPECT_EQ(upNextRefreshes, 1);
    std::ifstream cached(files.GetVideoFilePath(media));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(cached), {}), VIDEO);
}

TEST_F(VideoDownloadFlowTest, WithoutANetworkATapOnlyTellsTheUser) {
    online = false;
    FakeMedia& media = AddMedia("twinkle", "twinkle.webm");
    auto flow = MakeFlow();
    flow->DownloadVideo(Of(media));
    // A few frames give a download that was wrongly started the chance to show itself.
    RunFrames(3);
    EXPECT_EQ(media.status, MediaStatus::DOWNLOAD);
    EXPECT_EQ(sounds, std::vector<SoundClips>{SoundClips::NOINTERNET});
    EXPECT_EQ(toasts, std::vector<std::string>{"No Internet Connection !!"});
    EXPECT_TRUE(events.empty());
}

TEST_F(VideoDownloadFlowTest, FailedDownloadsReturnToDownloadAndCacheNothing) {
    support::FaultServer server;
    constants.SetCDN_PATH(server.Url("/"));
    // Allowed on purpose: if a failure set off an automatic download, there would be more events
    // than buttons in the count below.
    constants.IS_AUTO_DOWNLOAD_ALLOWED = true;
    const std::vector<std::string> faults = {"status/404",
                                             "status/500",
                                             "reset?n=400000",
                                             "stall?n=100000&after=1000",
                                             "loop",
                                             "empty",
                                             "oversize?n=1000&real=3000000"};
    // The name is built from the size before the button is added, so the first fault is v0, the
    // second v1 and the last v6. The checks at the end use these names.
    for (const auto& fault : faults) AddMedia("v" + std::to_string(buttons.size()), fault);
    FakeMedia& refused = AddMedia("refused", "refused.webm");
    auto flow = MakeFlow();
    // All seven faults are under way together, so one failure must not disturb the others.
    for (const engine::Handle<IMedia>& media : buttons)
        if (media.Get() != &refused) flow->DownloadVideo(media);
    // Changed while the flow exists and the others are running, so the new path applies to this
    // last download alone. Nothing is expected to listen on port 1, which makes the connection
    // fail at once.
    constants.SetCDN_PATH("http://127.0.0.1:1/");
    flow->DownloadVideo(Of(refused));

    // Waits for at least the expected number and then runs five more frames, so that a surplus
    // event is caught by the exact count.
    RunUntil([&] { return events.size() >= buttons.size(); });
    RunFrames(5);
    ASSERT_EQ(events.size(), buttons.size());  // one failure each, no automatic download
    for (const engine::Handle<IMedia>& media : buttons) {
        SCOPED_TRACE(media->GetVideoDownloadableUrl());
        EXPECT_EQ(media->GetMediaStatus(), MediaStatus::DOWNLOAD);
        EXPECT_NE(std::find(events.begin(), events.end(), "failed " + media->GetMediaName()), events.end());
    }
    // Some faults break off after sending part of the data, and even those must leave no
    // unfinished file behind.
    EXPECT_EQ(CacheFiles(), std::vector<fs::path>{});
    EXPECT_EQ(upNextRefreshes, 0);
    // Every tapped failure reaches the scene once; an error status is no network error.
    EXPECT_EQ(told.size(), buttons.size());
    EXPECT_FALSE(told.at("v0"));  // 404
    EXPECT_FALSE(told.at("v1"));  // 500
    EXPECT_TRUE(told.at("refused"));
}

TEST_F(VideoDownloadFlowTest, AnAutomaticDownloadFailsQuietly) {
    support::FaultServer server;
    constants.SetCDN_PATH(server.Url("/"));
    FakeMedia& media = AddMedia("missing", "status/404");
    auto flow = MakeFlow();
    // The entry without a tap: the button still gets its failure callback, but the downloadFailed
    // hook is not called, so told stays empty.
    flow->StartVideoDownload(Of(media));
    RunUntil([&] { return !events.empty(); });
    EXPECT_EQ(events, std::vector<std::string>{"failed missing"});
    EXPECT_TRUE(told.empty());
}

TEST_F(VideoDownloadFlowTest, AutomaticDownloadsFollowInCatalogueOrderOnlyWhenAllowed) {
    support::TempFolder source;
    for (const char* name : {"a", "b", "c"})
        std::ofstream(source.path() / (std::string(name) + ".webm")) << VIDEO << name;
    support::NginxServer nginx(source.path());
    constants.SetCDN_PATH(nginx.Url("/"));
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        // Each turn starts with an empty cache and empty lists. The buttons of the turn before
        // remain in the world but are no longer in the list the flow asks for.
        files.DeleteFolder(files.GetCacheRootPath());
        buttons.clear();
        events.clear();
        constants.IS_AUTO_DOWNLOAD_ALLOWED = allowed;
        AddMedia("a", "a.webm");
        FakeMedia& b = AddMedia("b", "b.webm");
        AddMedia("c", "c.webm");
        auto flow = MakeFlow();
        // The tap is on the middle row, which tells two orders apart: after b the flow goes back
        // to a, the first row not yet downloaded, and then to c.
        flow->DownloadVideo(Of(b));
        RunUntil([&] { return events.size() >= (allowed ? 3u : 1u); });
        // Without permission one event ends the wait, and these frames would reveal a follow-up
        // download that should not happen.
        RunFrames(10);
        const std::vector<std::string> expected =
            allowed ? std::vector<std::string>{"complete b", "complete a", "complete c"}
                    : std::vector<std::string>{"complete b"};
        EXPECT_EQ(events, expected);
        EXPECT_EQ(CacheFiles().size(), expected.size());
    }
}

TEST_F(VideoDownloadFlowTest, AFailedWriteIsAFailedDownload) {
    support::TempFolder source;
    std::ofstream(source.path() / "twinkle.webm") << VIDEO;
    support::NginxServer nginx(source.path());
    constants.SetCDN_PATH(nginx.Url("/"));
    // With permission given and a second button waiting, the single event below also shows that a
    // failed write does not move on to the next video.
    constants.IS_AUTO_DOWNLOAD_ALLOWED = true;
    FakeMedia& media = AddMedia("twinkle", "twinkle.webm");
    AddMedia("other", "twinkle.webm");
    // A file where the video's folder should be: the folder cannot be made.
    fs::create_directories(files.GetCacheRootPath());
    std::ofstream(fs::path(files.GetCacheRootPath()) / "twinkle") << "in the way";
    auto flow = MakeFlow();
    flow->DownloadVideo(Of(media));
    RunUntil([&] { return !events.empty(); });
    RunFrames(5);
    EXPECT_EQ(events, std::vector<std::string>{"failed twinkle"});
    EXPECT_EQ(media.status, MediaStatus::DOWNLOAD);
    EXPECT_EQ(upNextRefreshes, 0);
    // The transfer itself worked and only the storing failed, so the scene hears of it as a
    // failure that is not a network error.
    EXPECT_EQ(told, (std::map<std::string, bool>{{"twinkle", false}}));
}

TEST_F(VideoDownloadFlowTest, ADownloadEndingAfterTheSceneWasRebuiltIsDropped) {
    support::TempFolder source;
    std::ofstream(source.path() / "twinkle.webm") << VIDEO;
    support::FaultServer server(source.path());
    // The server holds each answer back for the given 300 ms, which leaves time to rebuild the
    // scene while both transfers are still running.
    constants.SetCDN_PATH(server.Url("/delay/"));
    // The old scene: its button is destroyed with it. The new one has a button of the
    // same video that the late download must not touch either.
    FakeMedia& old = AddMedia("twinkle", "twinkle.webm?ms=300");
    support::LogCapture log;
    auto flow = MakeFlow();
    flow->DownloadVideo(Of(old));
    FakeMedia& kept = AddMedia("kept", "twinkle.webm?ms=300");
    flow->DownloadVideo(Of(kept));
    RunFrames(2);

    // The first button and then the flow go away while downloader, a member of the fixture,
    // carries on with both transfers. One of them ends with neither button nor flow, the other
    // with its button alive but its flow gone.
    world().Destroy(old.gameObject());
    flow.reset();
    buttons = {Of(kept)};
    auto rebuilt = MakeFlow();
    // Dropped downloads leave no event, so the log is the one sign that both have ended; waiting
    // for events would run into the time limit.
    RunUntil([&] {
        const auto lines = log.lines();
        return std::count(lines.begin(), lines.end(),
                          "Dropped a download that ended after its playlist was rebuilt") == 2;
    });
    RunFrames(5);

    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Dropped a download that ended after its playlist was rebuilt"),
              2);
    EXPECT_TRUE(events.empty());
    // The late end does not touch the surviving button either, although the new flow lists it, so
    // it keeps the status the tap gave it.
    EXPECT_EQ(kept.status, MediaStatus::DOWNLOADING);
    EXPECT_EQ(CacheFiles(), std::vector<fs::path>{});
}

}  // namespace
