// The main screen and the player in a real window on an X server of the test's own, drawn
// as the app draws without a GPU: SDL's software renderer in the window's own pixels, a
// frame that changed in a few places presented as just those places. What the server then
// shows must be every pixel the app drew, and what a frame drawn and presented in full
// shows, at every step: a changed area drawn but left out of the present, or presented
// before it was drawn, stays wrong on the screen while the app's own pixels look right. A
// window hidden and shown again, whose pixels the server dropped, is drawn again whole.
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <utility>

#include "BuildConfig.h"
#include "ShownPixels.h"
#include "app/scenes/StartScene.h"
#include "platform/backends/sdl/SdlFrameLoop.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/World.h"
#include "platform/ui/Animator.h"
#include "platform/ui/FramePainter.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/Playlist.h"
#include "support/AppStartFixture.h"
#include "support/FakeReachability.h"
#include "support/ReadWholeFile.h"
#include "support/RecordingAudio.h"
#include "support/ScriptedVideoPlayback.h"
#include "support/XvfbServer.h"

namespace {

constexpr engine::Color BLACK{0, 0, 0, 1};

// Passes every call on to the window's renderer, counting the frames presented in parts.
class PartCounter : public gui::Renderer {
public:
    explicit PartCounter(gui::Renderer& output) : _output(output) {}
    std::unique_ptr<gui::Texture> CreateTexture(const gui::ImageData& image,
                                                gui::PixelsAgain again) override {
        return _output.CreateTexture(image, std::move(again));
    }
    std::unique_ptr<gui::StreamingTexture> CreateStreamingTexture(
        int width, int height, gui::StreamingTexture::Source source) override {
        return _output.CreateStreamingTexture(width, height, std::move(source));
    }
    std::unique_ptr<gui::Texture> RenderText(const std::string& text, const gui::TextStyle& style,
                                             int wrapWidth) override {
        return _output.RenderText(text, style, wrapWidth);
    }
    void Clear(engine::Color color) override { _output.Clear(color); }
    void BeginCoveredFrame() override { _output.BeginCoveredFrame(); }
    void DrawTexture(const gui::Texture& texture, engine::Rect source, engine::Rect target,
                     engine::Color tint, float degrees) override {
        _output.DrawTexture(texture, source, target, tint, degrees);
    }
    void DrawTextureRadial(const gui::Texture& texture, engine::Rect target, engine::Color tint,
                           float fill) override {
        _output.DrawTextureRadial(texture, target, tint, fill);
    }
    void FillRect(engine::Rect rect, engine::Color color, float cornerRadius) override {
        _output.FillRect(rect, color, cornerRadius);
    }
    void PushClip(engine::Rect rect) override { _output.PushClip(rect); }
    void PopClip() override { _output.PopClip(); }
    void Present() override {
        sinceWhole = 0;
        _output.Present();
    }
    void PresentChanged(const std::vector<engine::Rect>& changed) override {
        ++sinceWhole;
        _output.PresentChanged(changed);
    }
    services::ErrorOr<> SaveScreenshot(const std::string& path) override {
        return _output.SaveScreenshot(path);
    }
    engine::Vec2 ToReference(engine::Vec2 outputPoint) const override {
        return _output.ToReference(outputPoint);
    }

    // Frames presented in parts since the last one presented whole.
    int sinceWhole = 0;

private:
    gui::Renderer& _output;
};

// The share of pixels of which some channel is off by more than `by`.
double ShareOff(const gui::ImageData& one, const gui::ImageData& two, int by) {
    if (one.width != two.width || one.height != two.height) return 1;
    const size_t pixels = size_t(one.width) * size_t(one.height);
    size_t off = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(one.pixels[i * 4 + c] - two.pixels[i * 4 + c]));
        if (worst > by) ++off;
    }
    return double(off) / double(pixels);
}

void SaveForPeople(const std::string& name, const gui::ImageData& image) {
    const auto folder = std::filesystem::path(RHYMES_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> png = gui::EncodePng(image);
    std::ofstream(folder / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// SDL reads where to draw when its video starts; the variables go back as they were.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

struct WindowSize {
    int width, height;
    friend std::ostream& operator<<(std::ostream& out, WindowSize size) {
        return out << size.width << "x" << size.height;
    }
};

class ShownWindowTest : public ::testing::TestWithParam<WindowSize>, public support::AppStartFixture {
protected:
    void SetUp() override {
        if (!support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server to show a window on";
        server.emplace(1280, 720);
        ASSERT_FALSE(server->display().empty()) << server->error();
        {
            ScopedVariable display("DISPLAY", server->display()), driver("SDL_VIDEODRIVER", "x11");
#if defined(__SANITIZE_ADDRESS__)
            // What Mesa's GLX (asked whether OpenGL draws on a GPU) and libdbus (asked by SDL's
            // X11 video for the session bus) allocate once and keep, from code they unload: too
            // short a stack for a suppression to name.
            __lsan::ScopedDisabler librariesSetUp;
#endif
            auto created =
                backends::SdlWindow::Create({"test", false, size.width, size.height, platform.bundle});
            ASSERT_TRUE(created) << created.error().message;
            window = std::move(*created);
        }
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(window->renderer().Get(), &info), 0) << SDL_GetError();
        ASSERT_TRUE(info.flags & SDL_RENDERER_SOFTWARE)
            << "with Mesa's software OpenGL the window must draw with SDL's software renderer, not "
            << info.name;

        platform.audio = &audio;
        platform.reachability = &reachability;
        platform.video = &videoFactory;
        // The first rhyme is on the device, ready to play.
        const auto clip = dataFolder() / "PlayLocalFolder" / "twinkle";
        std::filesystem::create_directories(clip);
        std::ofstream(clip / "twinkle.webm") << "video";
        scenes::RegisterScenes(world(), platform);
        world().SetCanvasSize(window->renderer().Scaling().CanvasSize());
        world().LoadScene(scenes::START_SCENE);
        parts = std::make_unique<PartCounter>(window->renderer());
        saving = std::make_unique<gui::FramePainter>(*parts);
        full = std::make_unique<gui::FramePainter>(window->renderer());
        full->SetSavings(false);
    }
    void TearDown() override {
        DestroyWorld();  // before the doubles its components reach, and the renderer of its textures
        saving.reset();
        full.reset();
        window.reset();
    }

    // Frames for `seconds` of simulated time, each painted as the frame loop paints it.
    void Run(double seconds) {
        const int frames = int(std::ceil(seconds * 60 - 1e-9));
        for (int i = 0; i < frames; ++i) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                      event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                    saving->Invalidate();
            }
            RunFrames(1);
            saving->Paint(world(), BLACK);
        }
    }

    void Drag(engine::Vec2 from, engine::Vec2 to) {
        world().input().TouchDown(1, from);
        Run(1 / 60.0);
        for (int i = 1; i <= 6; ++i) {
            world().input().TouchMove(1, from + (to - from) * (i / 6.0f));
            Run(1 / 60.0);
        }
        world().input().TouchUp(1, to);
        Run(1 / 60.0);
    }

    // Looks at the screen after every quarter of a second of frames for `seconds`.
    void Steps(const std::string& name, double seconds) {
        for (int i = 0; i * 0.25 < seconds; ++i) {
            Run(0.25);
            if (parts->sinceWhole > 0) ++stepsInParts;
            ExpectShownAsDrawnInFull(name + "_" + std::to_string(i));
        }
    }

    // The window's pixels as the app drew them.
    gui::ImageData Drawn() {
        gui::ImageData image;
        image.width = size.width;
        image.height = size.height;
        image.pixels = std::make_unique<uint8_t[]>(size_t(size.width) * size.height * 4);
        EXPECT_EQ(SDL_RenderReadPixels(window->renderer().Get(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                       image.pixels.get(), size.width * 4),
                  0)
            << SDL_GetError();
        return image;
    }

    // What the server shows now must be every pixel the app drew, and look as the same
    // frame drawn and presented in full does.
    void ExpectShownAsDrawnInFull(const std::string& step) {
        SCOPED_TRACE(step);
        SDL_Window* sdlWindow = SDL_GetWindowFromID(window->WindowId());
        const testing_x11::ShownOrError shown = testing_x11::ReadShownPixels(sdlWindow);
        ASSERT_TRUE(shown.image) << shown.error;
        ASSERT_EQ(shown.image->width, size.width);
        ASSERT_EQ(shown.image->height, size.height);
        const gui::ImageData drawn = Drawn();
        const double notShown = ShareOff(*shown.image, drawn, 0);
        full->Paint(world(), BLACK);
        parts->sinceWhole = 0;
        const testing_x11::ShownOrError inFull = testing_x11::ReadShownPixels(sdlWindow);
        ASSERT_TRUE(inFull.image) << inFull.error;
        // A draw cut by a changed area's clip may filter its edge otherwise than the whole
        // draw does: the tolerance of the savings' other tests.
        const double off = ShareOff(*shown.image, *inFull.image, 48);
        if (notShown > 0 || off >= 0.002) {
            const std::string name =
                "window_" + std::to_string(size.width) + "x" + std::to_string(size.height) + "_" + step;
            SaveForPeople(name + "_shown", *shown.image);
            SaveForPeople(name + "_drawn", drawn);
            SaveForPeople(name + "_in_full", *inFull.image);
        }
        EXPECT_EQ(notShown, 0) << notShown * 100 << "% of the pixels drawn never reached the screen";
        EXPECT_LT(off, 0.002) << off * 100 << "% of the pixels on the screen differ from the frame in full";
    }

    const WindowSize size = GetParam();
    support::RecordingAudio audio;
    support::FakeReachability reachability;
    support::ScriptedVideoPlaybackFactory videoFactory;
    std::optional<support::XvfbServer> server;
    std::unique_ptr<backends::SdlWindow> window;
    std::unique_ptr<PartCounter> parts;
    std::unique_ptr<gui::FramePainter> saving, full;
    // Steps that looked at frames presented in parts.
    int stepsInParts = 0;
};

TEST_P(ShownWindowTest, ChangedPartsReachTheScreenAsAFrameInFullWould) {
    // The cards pop in one by one with a burst at the end, then a drag scrolls the grid and
    // taps a card, whose download's toast comes and goes and whose progress ring fills
    // while the grid settles.
    Steps("pop-in", 2.5);
    Drag({1000, 400}, {500, 400});
    ExpectShownAsDrawnInFull("scrolling");
    Steps("settling", 4);
    EXPECT_GE(stepsInParts, 4) << "too few frames were presented in parts to tell";
}

TEST_P(ShownWindowTest, TheControlsHideOverAStillPictureAsAFrameInFullWould) {
    Run(2.5);
    Playlist* playlist = world().Find("Playlist")->GetComponent<Playlist>();
    playlist->OnMediaClicked(playlist->videoThumbnails.at(0).Get());
    support::ScriptedVideoPlayback* video = videoFactory.last;
    ASSERT_NE(video, nullptr);
    // One picture, and no other while the controls show and hide after five seconds.
    video->size = {320, 180};
    video->duration = 60;
    video->QueueFrame(0x33, 0x66, 0xcc);
    video->Push(services::VideoEventKind::FirstFrameReady);
    Steps("player", 6);
    engine::SceneObject* screen = world().Find("Canvas/VideoSceneUIManager");
    VideoSceneUIManager* ui = screen ? screen->GetComponent<VideoSceneUIManager>() : nullptr;
    ASSERT_TRUE(ui && ui->IsVideoPlayerOpened());
    EXPECT_EQ(ui->videoPlayerControlAnim->GetInteger("VideoPlayerControl"), 0) << "the controls did not hide";
    EXPECT_GE(stepsInParts, 1) << "too few frames were presented in parts to tell";
}

TEST_P(ShownWindowTest, AWindowShownAgainGetsItsPictureBack) {
    backends::SdlFrameLoop loop(world(), *window);
    loop.SetPaced(false);
    while (world().time().realtimeSinceStartup() < 3) loop.RunOneFrame();  // the cards are in
    SDL_Window* sdlWindow = SDL_GetWindowFromID(window->WindowId());
    SDL_HideWindow(sdlWindow);
    SDL_ShowWindow(sdlWindow);
    const testing_x11::ShownOrError lost = testing_x11::ReadShownPixels(sdlWindow);
    ASSERT_TRUE(lost.image) << lost.error;
    ASSERT_GT(ShareOff(*lost.image, Drawn(), 0), 0.5) << "the server kept the hidden window's picture";

    // The loop draws it again once SDL reports the window exposed, which takes a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        loop.RunOneFrame();
        const testing_x11::ShownOrError shown = testing_x11::ReadShownPixels(sdlWindow);
        ASSERT_TRUE(shown.image) << shown.error;
        const double notShown = ShareOff(*shown.image, Drawn(), 0);
        if (notShown == 0) break;
        ASSERT_TRUE(std::chrono::steady_clock::now() < deadline)
            << notShown * 100 << "% of the window still shows nothing of its picture";
    }
}

// A dock links the window to its launcher: the window's class is the desktop entry's
// StartupWMClass, which is the entry's file ID.
TEST_P(ShownWindowTest, TheWindowsClassIsItsDesktopEntrysName) {
    const std::string id = build_config::PACKAGE_ID;
    const std::string entry =
        support::ReadWholeFile(std::filesystem::path(RHYMES_BINARY_DIR) / "packaging" / (id + ".desktop"));
    EXPECT_NE(entry.find("\nStartupWMClass=" + id + "\n"), std::string::npos) << entry;

    const unsigned long xWindow = testing_x11::XWindowOf(SDL_GetWindowFromID(window->WindowId()));
    ASSERT_NE(xWindow, 0u) << SDL_GetError();
    // The command is made of the test's own display name and a number.
    const std::string command =
        "xprop -display " + server->display() + " -id " + std::to_string(xWindow) + " WM_CLASS 2>&1";
    std::string shown;
    if (FILE* xprop = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, xprop)) shown += buffer;
        EXPECT_EQ(pclose(xprop), 0) << shown;
    }
    EXPECT_EQ(shown, "WM_CLASS(STRING) = \"" + id + "\", \"" + id + "\"\n");
}

// Neither is the canvas's own size, so that the edges of changed areas fall between output
// pixels; the second grows the canvas downwards.
INSTANTIATE_TEST_SUITE_P(Windows, ShownWindowTest,
                         ::testing::Values(WindowSize{960, 540}, WindowSize{800, 600}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
