// The adapter and the video widget over real libmpv, drawn by the offscreen renderer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/mpv/MpvVideoPlaybackFactory.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/VideoImage.h"
#include "player/VideoPlayerManager.h"
#include "support/PlatformFixture.h"
#include "support/TestClips.h"

namespace {

// The clips are made once for the whole suite, while each test gets its own window, widget and
// adapter. The three callbacks append to calls, so a test reads the order of events straight from
// that list.
class VideoPlayerManagerMpvTest : public support::PlatformTest {
protected:
    static void SetUpTestSuite() {
        clips = support::clips::MakeTempFolder("rhymes-player-");
        ASSERT_TRUE(support::clips::Make(clips / "a.webm"));
        ASSERT_TRUE(support::clips::Make(clips / "b.mp4", {.seconds = 2}));
        // 2000 bytes of value 1: a file that exists and has a video's name but holds no container
        // that could be opened.
        support::clips::WriteBytes(clips / "broken.mp4", std::string(2000, '\x01'));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(clips); }

    void SetUp() override {
        auto created = backends::SdlWindow::Create({.title = "test", .headless = true});
        ASSERT_TRUE(created) << created.error().message;
        window = std::move(*created);
        platform.video = &factory;
        engine::SceneObject& object = world().CreateObject("VideoPlayer");
        object.transform.Stretch();
        image = &object.AddComponent<gui::VideoImage>();
        manager = &object.AddComponent<VideoPlayerManager>();
        // The widget has its playback once it has run a frame; without this one the check below
        // could find none.
        RunFrames(1);
        ASSERT_NE(image->playback(), nullptr);
        manager->SetPlayerStartedAction([this] { calls.push_back("started"); });
        manager->SetPrepared([this] { calls.push_back("prepared"); });
        manager->SetMediaEndReached([this] { calls.push_back("end"); });
    }

    // Frames as the app runs them, in real time; the deadline only guards against a hang.
    bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            world().RunFrame();
            window->renderer().Clear({0, 0, 0, 1});
            gui::DrawWorld(world(), window->renderer());
            window->renderer().Present();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return false;
    }

    static inline std::filesystem::path clips;
    backends::MpvVideoPlaybackFactory factory{{.audioOutput = "null", .wake = {}}};
    std::unique_ptr<backends::SdlWindow> window;
    gui::VideoImage* image = nullptr;
    VideoPlayerManager* manager = nullptr;
    std::vector<std::string> calls;
};

TEST_F(VideoPlayerManagerMpvTest, PlaysToTheEndWithCallbacksInOrderAndShowsFrames) {
    manager->SetVideoPath((clips / "a.webm").string());
    EXPECT_EQ(calls, std::vector<std::string>{"started"});
    ASSERT_TRUE(RunUntil([&] { return !calls.empty() && calls.back() == "end"; }));
    // The first entry comes from SetVideoPath itself, as the check before any frame shows; the
    // other three arrive while frames run.
    EXPECT_EQ(calls, (std::vector<std::string>{"started", "started", "prepared", "end"}));
    EXPECT_GT(image->framesShown(), 5u);
}

TEST_F(VideoPlayerManagerMpvTest, SeekToHalfLandsNearHalfAndPlaysOn) {
    manager->SetVideoPath((clips / "b.mp4").string());
    // A third entry means started, started, prepared: the file is open before the pause and the
    // seek.
    ASSERT_TRUE(RunUntil([&] { return calls.size() >= 3; }));
    manager->Pause();
    manager->Seek(0.5f);
    // Half of the 2 s clip is 1 s, and the tolerance of 0.05 accepts 0.9 s to 1.1 s.
    ASSERT_TRUE(RunUntil([&] { return std::abs(manager->GetSliderValue() - 0.5) < 0.05; }));
    EXPECT_FALSE(manager->IsVideoPlaying());
    manager->Play();
    ASSERT_TRUE(RunUntil([&] { return calls.back() == "end"; }));
}

TEST_F(VideoPlayerManagerMpvTest, BrokenFileRunsNoEventCallbackAndTheLoopGoesOn) {
    manager->SetVideoPath((clips / "broken.mp4").string());
    int frames = 0;
    // RunUntil serves as a frame counter here: the condition holds on the 120th frame, after 119
    // sleeps of at least 4 ms, so libmpv has about half a second to report the failure. The count
    // below would differ had the deadline ended the loop.
    RunUntil([&] { return ++frames == 120; });
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(calls, std::vector<std::string>{"started"});
    EXPECT_FALSE(manager->IsVideoPlaying());
    // Not a number, so a < or > test against this value is false.
    EXPECT_TRUE(std::isnan(manager->GetSliderValue()));
    // The next video plays normally.
    manager->SetVideoPath((clips / "a.webm").string());
    EXPECT_TRUE(RunUntil([&] { return calls.back() == "prepared"; }));
}

}  // namespace
