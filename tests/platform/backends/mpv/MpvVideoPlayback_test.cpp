#include "platform/backends/mpv/MpvVideoPlayback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "support/NoSoundDevice.h"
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
        const std::string sound =
            "ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=440:duration=1 -c:a "
            "libvorbis '" +
            (folder / "sound.webm").string() + "'";
        ASSERT_EQ(std::system(sound.c_str()), 0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    void SetUp() override {
        auto created = backends::MpvVideoPlayback::Create({.audioOutput = "null", .wake = {}});
        ASSERT_TRUE(created) << created.error().message;
        playback = std::move(*created);
    }

    // Runs frames until `done` holds or 30 s pass; returns whether `done` held.
    bool Pump(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const VideoEvent& event : playback->PollEvents()) events.push_back(event);
            // The stride is four bytes per pixel with no padding, 64 * 4 = 256 for the default
            // width. Only calls that return true count as frames.
            if (playback->RenderFrame(pixels.data(), width, height, static_cast<size_t>(width) * 4,
                                      services::PixelLayout::RGBX))
                ++frames;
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
        // The comparison gives 0 or 1, so the sum is the number of matching events since the list
        // was last cleared.
        for (const VideoEvent& event : events) count += event.kind == kind;
        return count;
    }

    static inline std::filesystem::path folder;
    std::unique_ptr<backends::MpvVideoPlayback> playback;
    std::vector<VideoEvent> events;
    // The picture is drawn into a buffer of this size.
    int width = 64, height = 48;
    // Must hold width * height * 4 bytes, here 64 * 48 * 4 = 12288, because RenderFrame writes
    // into it by those sizes. A test that changes width or height has to resize it before the next
    // Pump.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64 * 48 * 4, 0);
    int frames = 0;
};

TEST_F(MpvVideoPlaybackTest, PlaysEachContainerToItsEndWithEventsInOrder) {
    for (const char* name : {"clip.webm", "clip.mp4"}) {
        SCOPED_TRACE(name);
        events.clear();
        frames = 0;
        ASSERT_TRUE(playback->Open((folder / name).string(), true));
        // Waiting for an error as well ends a failed playback at once instead of after the full
        // deadline. The event comparison below then shows what went wrong.
        ASSERT_TRUE(
            Pump([&] { return Seen(VideoEventKind::FinishedPlaying) || Seen(VideoEventKind::Error); }));
        std::vector<VideoEventKind> kinds;
        for (const VideoEvent& event : events) kinds.push_back(event.kind);
        // The whole sequence is compared, so a missing, repeated, extra or misplaced event fails,
        // not just a missing end.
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

// mpv's own rotation aborts the process in its software renderer for 90 and 270; every
// tag must instead give an upright picture whose size is the rotated one.
TEST_F(MpvVideoPlaybackTest, RotatedVideosPlayUprightToTheirEnd) {
    // A quarter turn swaps the sides, so 64x48 becomes 48x64 for 90 and 270. The white half starts
    // at the top and moves counterclockwise with each step: left, bottom, right.
    struct Case {
        int degrees;
        int width, height;
        // Where the white half of the stored picture lies once upright.
        enum { LEFT, RIGHT, TOP, BOTTOM } white;
    } cases[] = {{0, 64, 48, Case::TOP},
                 {90, 48, 64, Case::LEFT},
                 {180, 64, 48, Case::BOTTOM},
                 {270, 48, 64, Case::RIGHT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const auto path = folder / ("rotated" + std::to_string(c.degrees) + ".mp4");
        ASSERT_TRUE(support::clips::MakeRotated(path, c.degrees));
        events.clear();
        frames = 0;
        // Drawn into a buffer of the picture's own size, as the player view does.
        width = c.width;
        height = c.height;
        pixels.assign(static_cast<size_t>(width * height * 4), 0);
        ASSERT_TRUE(playback->Open(path.string(), false));
        // Both conditions are needed: the size must be that of this clip, and at least one frame
        // must have been drawn since the counter was reset, or the brightness would be measured on
        // the zeroed buffer.
        ASSERT_TRUE(Pump([&] { return playback->FrameSize().width == c.width && frames > 0; }));
        EXPECT_EQ(playback->FrameSize().height, c.height);
        // Averages the first byte of each pixel, the red channel in RGBX, over x0 to x1 and y0 to
        // y1 with the ends excluded. At width 48, pixel (1, 2) starts at byte (2 * 48 + 1) * 4 =
        // 388.
        auto brightness = [&](int x0, int y0, int x1, int y1) {
            long sum = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) sum += pixels[static_cast<size_t>((y * c.width + x) * 4)];
            return sum / ((x1 - x0) * (y1 - y0));
        };
        const int w = c.width, h = c.height;
        const long left = brightness(0, 0, w / 2, h), right = brightness(w / 2, 0, w, h);
        const long top = brightness(0, 0, w, h / 2), bottom = brightness(0, h / 2, w, h);
        // The margin of 100 on a scale of 0 to 255 demands a clear difference. If the picture were
        // a quarter turn off, the two halves compared would each be half white and their averages
        // nearly equal, so the check would fail.
        switch (c.white) {
            case Case::LEFT:
                EXPECT_GT(left, right + 100);
                break;
            case Case::RIGHT:
                EXPECT_GT(right, left + 100);
                break;
            case Case::TOP:
                EXPECT_GT(top, bottom + 100);
                break;
            case Case::BOTTOM:
                EXPECT_GT(bottom, top + 100);
                break;
        }
        // The file was opened paused, so it cannot reach its end without this call.
        playback->Play();
        EXPECT_TRUE(Pump([&] { return Seen(VideoEventKind::FinishedPlaying); }));
        EXPECT_FALSE(Seen(VideoEventKind::Error));
    }
}

TEST_F(MpvVideoPlaybackTest, OpenedPausedStartsOnlyOnPlayAndSeeksWhilePaused) {
    ASSERT_TRUE(playback->Open((folder / "clip.mp4").string(), false));
    // A paused file still has to show its first picture, so this event arrives although Started
    // has not been sent.
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FirstFrameReady); }));
    EXPECT_FALSE(Seen(VideoEventKind::Started));
    EXPECT_FALSE(playback->IsPlaying());
    EXPECT_NEAR(playback->Duration(), 1.5, 0.1);

    playback->Seek(playback->Duration() * 0.5);
    // The seek takes effect some time after the call, so the position is polled. The target is 1.5
    // * 0.5 = 0.75 seconds, and anything between 0.65 and 0.85 is accepted.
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
    // The same clip played to its end after the stop: the stopped one, had it played on,
    // would have ended first.
    events.clear();
    ASSERT_TRUE(playback->Open((folder / "clip.mp4").string(), true));
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FinishedPlaying); }));
    ASSERT_TRUE(Seen(VideoEventKind::FirstFrameReady));
    const auto firstFrame = std::ranges::find(events, VideoEventKind::FirstFrameReady, &VideoEvent::kind);
    const auto end = std::ranges::find(events, VideoEventKind::FinishedPlaying, &VideoEvent::kind);
    EXPECT_LT(firstFrame, end) << "an end reported before the new clip showed a frame";
    EXPECT_EQ(Count(VideoEventKind::FinishedPlaying), 1);
    EXPECT_FALSE(Seen(VideoEventKind::Error));
}

// mpv replies to a stop only once it has closed the file's outputs; whatever is opened
// before that must be the file that plays, in the pause state it was opened with.
TEST_F(MpvVideoPlaybackTest, FileOpenedWhileAStopIsUnderWayIsTheOnePlayed) {
    // The player closing at the end of a video, and the next one opened paused at once.
    ASSERT_TRUE(playback->Open((folder / "clip.webm").string(), true));
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FinishedPlaying); }));
    events.clear();
    playback->Stop();
    ASSERT_TRUE(playback->Open((folder / "clip.mp4").string(), false));
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FirstFrameReady); }));
    EXPECT_FALSE(Seen(VideoEventKind::Started));
    EXPECT_FALSE(playback->IsPlaying());
    playback->Play();
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FinishedPlaying); }));
    EXPECT_EQ(Count(VideoEventKind::Started), 1);

    // Stops one after another with a file opened between them: the second stop drops that
    // file, and only the one opened last plays.
    events.clear();
    frames = 0;
    playback->Stop();
    ASSERT_TRUE(playback->Open((folder / "sound.webm").string(), true));
    playback->Stop();
    ASSERT_TRUE(playback->Open((folder / "clip.mp4").string(), true));
    EXPECT_FALSE(playback->IsPlaying());
    ASSERT_TRUE(Pump([&] { return Seen(VideoEventKind::FinishedPlaying) || Seen(VideoEventKind::Error); }));
    EXPECT_EQ(Count(VideoEventKind::FirstFrameReady), 1);
    EXPECT_EQ(Count(VideoEventKind::FinishedPlaying), 1);
    EXPECT_FALSE(Seen(VideoEventKind::Error));
    EXPECT_EQ(playback->FrameSize().width, 64);
    EXPECT_GT(frames, 5);
}

// The outputs of a headless run ("null") and of a window on a machine without sound.
struct Output {
    const char* name;
    bool soundDevice;
};
const Output OUTPUTS[] = {{"null", true}, {support::NoSoundDevice::AUDIO_OUTPUT, false}};

TEST_F(MpvVideoPlaybackTest, UnplayableFilesReportAnUnreadableFileAndNothingElse) {
    for (const Output& output : OUTPUTS) {
        SCOPED_TRACE(output.name);
        std::optional<support::NoSoundDevice> noSound;
        if (!output.soundDevice) noSound.emplace();
        auto created = backends::MpvVideoPlayback::Create({.audioOutput = output.name, .wake = {}});
        ASSERT_TRUE(created) << created.error().message;
        playback = std::move(*created);
        for (const char* name : {"missing.mp4", "garbage.webm", "truncated.mp4", "playlist.webm"}) {
            SCOPED_TRACE(name);
            events.clear();
            EXPECT_TRUE(playback->Open((folder / name).string(), true));
            ASSERT_TRUE(
                Pump([&] { return Seen(VideoEventKind::Error) || Seen(VideoEventKind::FinishedPlaying); }));
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, VideoEventKind::Error);
            EXPECT_NE(events[0].errorCode, 0);
            EXPECT_TRUE(events[0].fileUnreadable) << events[0].errorText;
            EXPECT_FALSE(playback->IsPlaying());
            EXPECT_EQ(playback->Duration(), 0);
        }
        // The player still works after the failures.
        events.clear();
        ASSERT_TRUE(playback->Open((folder / "clip.webm").string(), true));
        EXPECT_TRUE(Pump([&] { return Seen(VideoEventKind::FirstFrameReady); }));
    }
}

// Without a sound device libmpv plays the picture silently and ends the file with "audio
// output initialization failed": that is the ordinary end of a file that is fine. A file
// of sound alone then has nothing to show and is not played, but it is not broken either.
TEST_F(MpvVideoPlaybackTest, WithoutASoundDeviceVideosPlaySilentlyToAnOrdinaryEnd) {
    for (const Output& output : OUTPUTS) {
        SCOPED_TRACE(output.name);
        std::optional<support::NoSoundDevice> noSound;
        if (!output.soundDevice) noSound.emplace();
        auto created = backends::MpvVideoPlayback::Create({.audioOutput = output.name, .wake = {}});
        ASSERT_TRUE(created) << created.error().message;
        playback = std::move(*created);
        for (const char* name : {"clip.webm", "clip.mp4"}) {
            SCOPED_TRACE(name);
            events.clear();
            frames = 0;
            ASSERT_TRUE(playback->Open((folder / name).string(), true));
            ASSERT_TRUE(
                Pump([&] { return Seen(VideoEventKind::FinishedPlaying) || Seen(VideoEventKind::Error); }));
            EXPECT_FALSE(Seen(VideoEventKind::Error));
            EXPECT_EQ(events.back().kind, VideoEventKind::FinishedPlaying);
            EXPECT_GT(frames, 5);
        }
        if (output.soundDevice) continue;
        events.clear();
        ASSERT_TRUE(playback->Open((folder / "sound.webm").string(), true));
        ASSERT_TRUE(
            Pump([&] { return Seen(VideoEventKind::FinishedPlaying) || Seen(VideoEventKind::Error); }));
        ASSERT_TRUE(Seen(VideoEventKind::Error));
        EXPECT_FALSE(events.back().fileUnreadable) << events.back().errorText;
    }
}

TEST_F(MpvVideoPlaybackTest, RelativePathIsRefused) {
    EXPECT_FALSE(playback->Open("clip.webm", true));
    EXPECT_FALSE(playback->Open("", true));
    // Both refusals are already queued when Open returns, so one direct call collects them without
    // running any frames.
    const std::vector<VideoEvent> reported = playback->PollEvents();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].kind, VideoEventKind::Error);
}

}  // namespace
