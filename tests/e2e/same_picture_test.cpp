// The drawing savings (frames drawn only when they change, hidden draws left out, panels
// and resized sprites kept) must never change a picture: two runs of the app driven the
// same way on simulated time, one with --draw-every-frame, show the same pixels at every
// screenshot, within what resizing at a different moment can change.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "E2eTest.h"
#include "SceneQueries.h"
#include "platform/backends/sdl/SdlImageCodec.h"

namespace e2e {
namespace {

constexpr const char* VIDEO = "Canvas/VideoPlayer/VideoPanel/Video";
constexpr const char* PAUSED_SIGN = "Canvas/VideoPlayer/VideoPanel/PausedSymbol";

struct Difference {
    double share = 1;  // of the pixels, those off by more than a filtering error
    std::string error;
};

Difference Compare(const fs::path& a, const fs::path& b) {
    const std::optional<gui::ImageData> one = gui::DecodeImageFile(a), two = gui::DecodeImageFile(b);
    if (!one || !two) return {1, "cannot read " + a.string() + " or " + b.string()};
    if (one->width != two->width || one->height != two->height) return {1, "sizes differ"};
    const size_t pixels = size_t(one->width) * size_t(one->height);
    size_t off = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(one->pixels[i * 4 + c] - two->pixels[i * 4 + c]));
        if (worst > 48) ++off;
    }
    return {double(off) / double(pixels), {}};
}

class SamePictureTest : public E2eTest {
protected:
    // A content CDN whose first rhyme is a still picture, so that the player shows the
    // same frame whenever it is looked at, and an hour long, so that the seek bar hardly
    // moves in the real time the player plays before it is paused: on a loaded machine that
    // is many seconds, which moved the knob of a five-minute clip by a score of pixels.
    fs::path StillClipCdn() {
        const fs::path cdn = temp.path() / "cdn";
        const fs::path clip = cdn / CatalogueRows()[0].value("mediaDownloadableUrl", "");
        fs::create_directories(clip.parent_path());
        const bool webm = clip.extension() == ".webm";
        const std::string command =
            "ffmpeg -v error -nostdin -y -f lavfi -i color=c=0x3366cc:size=320x180:rate=1:duration=3600 " +
            std::string(webm ? "-c:v libvpx -deadline realtime -cpu-used 8 -threads 1 -b:v 50k"
                             : "-c:v libx264 -preset ultrafast -pix_fmt yuv420p") +
            " '" + clip.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << "ffmpeg could not make " << clip;
        return cdn;
    }

    // Drives one run and leaves its screenshots in `shots`.
    void Drive(const fs::path& cdn, const fs::path& shots, bool everyFrame) {
        fs::create_directories(shots);
        LaunchOptions options;
        options.arguments = {"--cdn", "file://" + cdn.string() + "/"};
        if (everyFrame) options.arguments.push_back("--draw-every-frame");
        options.budget = std::chrono::seconds(180);  // every frame drawn in full is slow when instrumented
        AppSession app(temp.path() / (everyFrame ? "data-full" : "data-saving"), options);
        const auto send = [&](const std::string& command) {
            const Json answer = app.Send(command);
            ASSERT_TRUE(answer.value("ok", false)) << command << ": " << answer.dump() << app.errors();
        };
        const auto shot = [&](const std::string& name) {
            send("shot " + (shots / (name + ".png")).string());
        };

        send("wait 0.25");
        shot("pop-in");
        send("wait 1.5");
        shot("main");

        // Downloading and showing the first picture take real time, as many frames as they
        // take: from here on the two runs meet again only where the player closes, which
        // restarts every thumbnail's animation.
        ASSERT_NO_FATAL_FAILURE(Download(app, 0));
        send("tap " + Button(0));
        send("wait 1");
        // A pause before the file has loaded would find it not playing and play it: both runs
        // pause a playing video.
        ASSERT_TRUE(WaitUntilRealTime(app, 30, [&] {
            return Fields(app, VIDEO, "gui::VideoImage").value("playing", false);
        })) << "the video did not start";
        // The wait ran simulated time, as much as the start took in real time: the control
        // bar may have hidden by now, out of a tap's reach. The keyboard's pause reaches the
        // player either way, and brings the bar back, to stay while the video is paused.
        send("press space");
        // The player pauses on its own clock. Both runs are shot paused, with the large play
        // sign over the picture and the bar settled in: a tap on the picture would land on
        // that sign and play the video on, which then runs for however long the rest of the
        // run takes in real time.
        ASSERT_TRUE(WaitUntilRealTime(app, 30, [&] {
            const Json video = Fields(app, VIDEO, "gui::VideoImage");
            return !video.value("playing", true) && video.value("framesShown", 0) > 0 &&
                   IsActive(app, PAUSED_SIGN) &&
                   Fields(app, "Canvas/VideoPlayer/ControlBar", "gui::Animator").value("clip", "") ==
                       "Show" &&
                   Fields(app, "Canvas/VideoSceneUIManager", "PictureClearance").value("shown", 0.0) == 1.0;
        })) << "the video did not pause with its picture and controls shown";
        send("wait 1");
        shot("player");
        send("tap Canvas/VideoPlayer/ControlBar/Home");
        send("wait 1");
        shot("closed");

        send("drag " + Button(2) + " -400 0");
        send("frames 6");
        shot("scrolling");
        send("wait 1.5");
        shot("scrolled");

        ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
        send("wait 1");
        shot("settings");
    }
};

TEST_F(SamePictureTest, SavingsOnAndOffShowTheSamePixels) {
    const fs::path cdn = StillClipCdn();
    const fs::path saving = temp.path() / "saving", full = temp.path() / "full";
    ASSERT_NO_FATAL_FAILURE(Drive(cdn, saving, false));
    ASSERT_NO_FATAL_FAILURE(Drive(cdn, full, true));
    for (const char* name : {"pop-in", "main", "scrolling", "scrolled", "player", "closed", "settings"}) {
        const Difference difference =
            Compare(saving / (std::string(name) + ".png"), full / (std::string(name) + ".png"));
        EXPECT_TRUE(difference.error.empty()) << name << ": " << difference.error;
        EXPECT_LT(difference.share, 0.002)
            << name << ": " << difference.share * 100 << "% of the pixels differ";
    }
}

}  // namespace
}  // namespace e2e
