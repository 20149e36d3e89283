#include "platform/backends/mpv/MpvVideoPlayback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "support/TestClips.h"

using services::VideoEvent;
using services::VideoEventKind;

namespace {

// libmpv plays in real time, so these tests poll like the frame loop does, with a
// generous deadline that only guards against a hang.
class MpvVideoPlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = support::clips::MakeTempFolder("rhymes-mpv-");
        ASSERT_TRUE(support::clips::Make(folder / "clip.webm"));
        ASSERT_TRUE(support::clips::Make(folder / "clip.mp4"));
        std::ifstream in(folder / "clip.mp4", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        support::clips::WriteBytes(folder / "truncated.mp4", bytes.substr(0, bytes.size() / 3));
        support::clips::WriteBytes(folder / "garbage.webm", std::string(4096, '\x5a'));
        // A "video" that is a playlist naming a playable clip: it must not be followed.
        support::clips::WriteBytes(folder / "playlist.webm",
                                   "#EXTM3U\n" + (folder / "clip.webm").string() + "\n");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    void SetUp() override {
        playback = backends::MpvVideoPlayback::Create({.audioOutput = "null"});
        ASSERT_NE(playback, nullptr);
    }

    // Runs frames until `done` holds or 30 s pass; returns whether `done` held.
    bool Pump(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const VideoEvent& event : playback->PollEvents()) events.push_back(event);
            if (playback->RenderFrame(pixels.data(), 64, 48, 64 * 4)) ++frames;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool Seen(VideoEventKind kind) const {
        for (const VideoEvent& event : events)
            if (event.kind == kind) return true;
        return false;
    }

    int Count(VideoEventKind kind) const {
        int count = 0;
        for (const VideoEvent& event : events) count += event.kind == kind;
        return count;
    }

    static inline std::filesystem::path folder;
    std::unique_ptr<backends::MpvVideoPlayback> playback;
    std::vector<VideoEvent> events;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64 * 48 * 4, 0);
    int frames = 0;
};

TEST_F(MpvVideoPlaybackTest, PlaysEachContainerToItsEndWithEventsInOrder) {
    for (const char* name : {"clip.webm", "clip.mp4"}) {
        SCOPED_TRACE(name);
        events.clear();
        frames = 0;
        ASSERT_TRUE(playback->Open((folder / name).string(), true));
        ASSERT_TRUE(
            Pump([&] { return Seen(VideoEventKind::FinishedPlaying) || Seen(VideoEventKind::Error); }));
        std::vector<VideoEventKind> kinds;
        for (const VideoEvent& event : events) kinds.push_back(event.kind);
        EXPECT_EQ(kinds, (std::vector<VideoEventKind>{VideoEventKind::ReadyToPlay, VideoEventKind::Started,
                                                      VideoEventKind::FirstFrameReady,
                                                      VideoEventKind::FinishedPlaying}));
        EXPECT_GT(frames, 5);
        EXPECT_EQ(playback->FrameSize().width, 64);
        EXPECT_EQ(playback->FrameSize().height, 48);
        EXPECT_FALSE(playback->IsPlaying());
        // The test pattern is never all black.
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
    }
}

TEST_F(MpvVideoPlaybackTest, OpenedPausedStartsOnlyOnPlayAndSeeksWhilePaused) {
    ASSERT_TRUE(playback->Open((folder / "clip.mp4").string(), false));
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FirstFrameReady); }));
    EXPECT_FALSE(Seen(VideoEventKind::Started));
    EXPECT_FALSE(playback->IsPlaying());
    EXPECT_NEAR(playback->Duration(), 1.5, 0.1);

    playback->Seek(playback->Duration() * 0.5);
    EXPECT_TRUE(Pump([&] { return std::abs(playback->CurrentTime() - 0.75) < 0.1; }));
    EXPECT_FALSE(playback->IsPlaying());

    playback->Play();
    EXPECT_TRUE(playback->IsPlaying());
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FinishedPlaying); }));
    EXPECT_EQ(Count(VideoEventKind::Started), 1);
}

TEST_F(MpvVideoPlaybackTest, ReplacedOrStoppedFileReportsNothingMore) {
    ASSERT_TRUE(playback->Open((folder / "clip.webm").string(), true));
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FirstFrameReady); }));
    ASSERT_TRUE(playback->Open((folder / "clip.mp4").string(), true));
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FinishedPlaying); }));
    EXPECT_EQ(Count(VideoEventKind::FirstFrameReady), 2);
    EXPECT_EQ(Count(VideoEventKind::FinishedPlaying), 1);

    events.clear();
    ASSERT_TRUE(playback->Open((folder / "clip.webm").string(), true));
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FirstFrameReady); }));
    playback->Stop();
    EXPECT_FALSE(playback->IsPlaying());
    EXPECT_EQ(playback->CurrentTime(), 0);
    // Longer than the clip: its end must not be reported after the stop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    Pump([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_FALSE(Seen(VideoEventKind::FinishedPlaying));
    EXPECT_FALSE(Seen(VideoEventKind::Error));
}

TEST_F(MpvVideoPlaybackTest, UnplayableFilesReportAnErrorAndNothingElse) {
    for (const char* name : {"missing.mp4", "garbage.webm", "truncated.mp4", "playlist.webm"}) {
        SCOPED_TRACE(name);
        events.clear();
        EXPECT_TRUE(playback->Open((folder / name).string(), true));
        ASSERT_TRUE(
            Pump([&] { return Seen(VideoEventKind::Error) || Seen(VideoEventKind::FinishedPlaying); }));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, VideoEventKind::Error);
        EXPECT_NE(events[0].errorCode, 0);
        EXPECT_FALSE(playback->IsPlaying());
        EXPECT_EQ(playback->Duration(), 0);
    }
    // The player still works after the failures.
    events.clear();
    ASSERT_TRUE(playback->Open((folder / "clip.webm").string(), true));
    EXPECT_TRUE(Pump([&] { return Seen(VideoEventKind::FirstFrameReady); }));
}

TEST_F(MpvVideoPlaybackTest, RelativePathIsRefused) {
    EXPECT_FALSE(playback->Open("clip.webm", true));
    EXPECT_FALSE(playback->Open("", true));
    const std::vector<VideoEvent> reported = playback->PollEvents();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].kind, VideoEventKind::Error);
}

}  // namespace
