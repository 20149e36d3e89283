// Cost of showing a video through the app's player path, against libmpv alone.
//
// One 10 s 1280x720 30 fps clip (generated with ffmpeg) is played to its end four ways,
// all headless with no sound device and mpv's software renderer:
//   screen    - the real app (its backends and scenes) on its player screen as a child
//               sees it: opened from the grid, controls shown and hidden after 5 s, the
//               player closing at the end; frames at up to 60 Hz in real time, each drawn
//               only when it changed. Also the longest frame around opening and closing.
//               Taking turns with sw_loop three times, medians;
//   ours      - the frame loop at 60 Hz: World frame, draw pass into an offscreen SDL
//               software renderer, where mpv draws each new picture straight into the
//               surface's pixels;
//   sw_loop   - a bare libmpv client rendering each frame into a buffer as soon as mpv
//               signals it (the least work mpv's render API allows); against the screen,
//               counted from creating its mpv, as the screen creates its own when the
//               first video opens;
//   vo_null   - the mpv program with --vo=null (decoding only, no conversion), for scale.
// Counters: CPU seconds of the whole process (all threads) or child, frames shown, frames
// dropped (300 expected), and ours / sw_loop ratios.
#include <benchmark/benchmark.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "BuildConfig.h"
#include "app/AppFolders.h"
#include "app/Backends.h"
#include "app/scenes/StartScene.h"
#include "core/Master.h"
#include "platform/backends/mpv/MpvVideoPlaybackFactory.h"
#include "platform/backends/sdl/SdlFrameLoop.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/ResourceBundle.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/FramePainter.h"
#include "platform/ui/VideoImage.h"
#include "player/VideoPlayerManager.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/MediaObject.h"
#include "playlist/Playlist.h"
#include "settings/UserSetting.h"
#include "support/TestClips.h"

namespace {

constexpr int kExpectedFrames = 300;

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

const std::filesystem::path& Clip() {
    static const std::filesystem::path path = [] {
        std::filesystem::path folder = support::clips::MakeTempFolder("rhymes-bench-");
        std::filesystem::path clip = folder / "clip720.mp4";
        if (!support::clips::Make(clip, {.width = 1280, .height = 720, .fps = 30, .seconds = 10}))
            return std::filesystem::path();
        return clip;
    }();
    return path;
}

struct Run {
    double cpuSeconds = 0;
    int framesShown = 0;
    bool finished = false;
    // The real screen only.
    double framesPerSecond = 0, drawnPerSecond = 0;
    double longestOpenMs = 0, longestCloseMs = 0;
};

Run PlayOnThePlayerScreen() {
    namespace fs = std::filesystem;
    const fs::path data = support::clips::MakeTempFolder("rhymes-bench-data-");
    // The first rhyme is already downloaded: the clip in its cache folder.
    fs::create_directories(data / "PlayLocalFolder" / "twinkle");
    fs::copy_file(Clip(), data / "PlayLocalFolder" / "twinkle" / "twinkle.mp4");
    Run run;
    {
        const services::ResourceBundle bundle(build_config::BUNDLE_DIR);
        auto window = backends::SdlWindow::Create({.title = "bench", .headless = true, .bundle = &bundle});
        if (!window) return {};
        auto world = std::make_unique<engine::World>();
        backends::SdlFrameLoop loop(*world, **window);
        app::BackendSettings settings;
        settings.folders = app::SingleFolder(data);
        settings.headless = true;
        settings.bundle = &bundle;
        auto made = app::Backends::Create(settings, loop);
        if (!made) return {};
        services::Log::SetEnabled(false);
        world->frameStarted += [&services = **made] { services.Poll(); };
        scenes::RegisterScenes(*world, (*made)->platform());
        world->LoadScene(scenes::START_SCENE);

        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::microseconds(16667);
        // Frames at the loop's rate in real time; each one's length in milliseconds.
        const auto runFor = [&](const std::function<bool()>& done, double seconds, double* longest) {
            const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
            auto next = Clock::now();
            while (!done() && Clock::now() < deadline) {
                const auto start = Clock::now();
                loop.RunOneFrame();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (longest) *longest = std::max(*longest, ms);
                next += period;
                std::this_thread::sleep_until(next);
            }
        };
        Playlist* playlist = nullptr;
        runFor(
            [&] {
                engine::SceneObject* object = world->Find("Playlist");
                playlist = object ? object->GetComponent<Playlist>() : nullptr;
                return playlist && !playlist->videoThumbnails.empty();
            },
            10, nullptr);
        runFor([] { return false; }, 3, nullptr);  // the pop-in settles
        engine::SceneObject* screenObject = world->Find("Canvas/VideoSceneUIManager");
        VideoSceneUIManager* screen =
            screenObject ? screenObject->GetComponent<VideoSceneUIManager>() : nullptr;
        if (!playlist || !screen || !Master::instance()) return {};
        Master::instance()->usersettings()->SetAutoPlayVal(false);
        auto* image = world->Find("Canvas/VideoPlayer/VideoPanel/Video")->GetComponent<gui::VideoImage>();

        const double cpuStart = ProcessCpuSeconds();
        const int64_t framesBefore = world->time().frameCount();
        const uint64_t drawnBefore = loop.painter().framesDrawn();
        const auto playStart = Clock::now();
        loop.RunOneFrame();
        playlist->OnMediaClicked(playlist->videoThumbnails[0].Get());
        runFor([] { return false; }, 1, &run.longestOpenMs);
        // Playing on, to the frame that closes the player at the end and a second after it.
        runFor([&] { return !screen->IsVideoPlayerOpened(); }, 30, &run.longestCloseMs);
        run.finished = !screen->IsVideoPlayerOpened();
        runFor([] { return false; }, 1, &run.longestCloseMs);
        const double seconds = std::chrono::duration<double>(Clock::now() - playStart).count();
        run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
        run.framesShown = int(image->framesShown());
        run.framesPerSecond = double(world->time().frameCount() - framesBefore) / seconds;
        run.drawnPerSecond = double(loop.painter().framesDrawn() - drawnBefore) / seconds;
        world.reset();
    }
    std::filesystem::remove_all(data);
    return run;
}

Run PlayThroughPlayerPath() {
    auto window = backends::SdlWindow::Create({.title = "bench", .headless = true});
    if (!window) return {};
    backends::MpvVideoPlaybackFactory factory({.audioOutput = "null", .wake = {}});
    services::Platform platform;
    platform.video = &factory;
    const services::Platform::Installation installed = services::Platform::Install(platform);
    Run run;
    {
        engine::World world;
        engine::SceneObject& object = world.CreateObject("VideoPlayer");
        object.transform.Stretch();
        auto& image = object.AddComponent<gui::VideoImage>();
        auto& manager = object.AddComponent<VideoPlayerManager>();
        manager.SetMediaEndReached([&] { run.finished = true; });
        world.RunFrame();
        gui::Renderer& renderer = (*window)->renderer();
        const double cpuStart = ProcessCpuSeconds();
        manager.SetVideoPath(Clip().string());
        auto next = std::chrono::steady_clock::now();
        const auto deadline = next + std::chrono::seconds(30);
        while (!run.finished && next < deadline) {
            world.RunFrame();
            renderer.Clear({0, 0, 0, 1});
            gui::DrawWorld(world, renderer);
            renderer.Present();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
        run.framesShown = static_cast<int>(image.framesShown());
    }
    return run;
}

// `countStart`: whether creating mpv and its render context counts.
Run PlayThroughBareLibmpv(bool countStart) {
    struct Signals {
        std::mutex mutex;
        std::condition_variable changed;
        bool wakeup = false, render = false;
        void Set(bool Signals::*flag) {
            std::lock_guard lock(mutex);
            this->*flag = true;
            changed.notify_one();
        }
    } signals;
    const double createStart = ProcessCpuSeconds();
    mpv_handle* mpv = mpv_create();
    for (auto [name, value] : {std::pair{"config", "no"},
                               {"terminal", "no"},
                               {"vo", "libmpv"},
                               {"ao", "null"},
                               {"hwdec", "no"},
                               {"load-scripts", "no"},
                               {"osc", "no"},
                               {"ytdl", "no"}})
        mpv_set_option_string(mpv, name, value);
    mpv_initialize(mpv);
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param create[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context* render = nullptr;
    mpv_render_context_create(&render, mpv, create);
    mpv_set_wakeup_callback(
        mpv, [](void* s) { static_cast<Signals*>(s)->Set(&Signals::wakeup); }, &signals);
    mpv_render_context_set_update_callback(
        render, [](void* s) { static_cast<Signals*>(s)->Set(&Signals::render); }, &signals);
    std::vector<uint8_t> pixels(1280 * 720 * 4);
    int size[2] = {1280, 720};
    size_t stride = 1280 * 4;
    char format[] = "rgb0";
    mpv_render_param target[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, pixels.data()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    Run run;
    const double cpuStart = countStart ? createStart : ProcessCpuSeconds();
    const std::string path = Clip().string();
    const char* load[] = {"loadfile", path.c_str(), nullptr};
    mpv_command(mpv, load);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!run.finished && std::chrono::steady_clock::now() < deadline) {
        bool wakeup, redraw;
        {
            std::unique_lock lock(signals.mutex);
            signals.changed.wait_until(lock, deadline, [&] { return signals.wakeup || signals.render; });
            wakeup = std::exchange(signals.wakeup, false);
            redraw = std::exchange(signals.render, false);
        }
        if (redraw && (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME)) {
            mpv_render_context_render(render, target);
            ++run.framesShown;
        }
        while (wakeup) {
            mpv_event* event = mpv_wait_event(mpv, 0);
            if (event->event_id == MPV_EVENT_NONE) break;
            if (event->event_id == MPV_EVENT_END_FILE) run.finished = true;
        }
    }
    run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    mpv_render_context_free(render);
    mpv_terminate_destroy(mpv);
    return run;
}

Run PlayWithMpvVoNull() {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const std::string command =
        "mpv --no-config --really-quiet --vo=null --ao=null --hwdec=no '" + Clip().string() + "'";
    Run run;
    run.finished = std::system(command.c_str()) == 0;
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                     seconds(before.ru_stime);
    return run;
}

void BM_PlayerPathAgainstMpv(benchmark::State& state) {
    if (Clip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    Run ours, bare, voNull;
    for (auto _ : state) {
        ours = PlayThroughPlayerPath();
        bare = PlayThroughBareLibmpv(false);
        voNull = PlayWithMpvVoNull();
    }
    if (!ours.finished || !bare.finished) state.SkipWithError("a run did not reach the end of the clip");
    state.counters["ours_cpu_s"] = ours.cpuSeconds;
    state.counters["sw_loop_cpu_s"] = bare.cpuSeconds;
    state.counters["vo_null_cpu_s"] = voNull.cpuSeconds;
    state.counters["cpu_ratio"] = bare.cpuSeconds > 0 ? ours.cpuSeconds / bare.cpuSeconds : 0;
    state.counters["ours_dropped"] = std::max(0, kExpectedFrames - ours.framesShown);
    state.counters["sw_loop_dropped"] = std::max(0, kExpectedFrames - bare.framesShown);
}
BENCHMARK(BM_PlayerPathAgainstMpv)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The same clip on the real player screen, against the bare libmpv loop in the same run.
// The two take turns three times and each figure is the median of its three (the longest
// frames and the dropped frames the worst): on a shared machine one run of each can land
// on a busy second or a quiet one.
void BM_PlayerScreenAgainstMpv(benchmark::State& state) {
    if (Clip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    constexpr int ROUNDS = 3;
    std::vector<Run> screens, bares;
    for (auto _ : state) {
        for (int round = 0; round < ROUNDS; ++round) {
            screens.push_back(PlayOnThePlayerScreen());
            bares.push_back(PlayThroughBareLibmpv(true));
        }
    }
    for (size_t i = 0; i < screens.size(); ++i)
        if (!screens[i].finished || !bares[i].finished)
            state.SkipWithError("a run did not reach the end of the clip");
    const auto median = [](const std::vector<Run>& runs, double Run::*figure) {
        std::vector<double> values;
        for (const Run& run : runs) values.push_back(run.*figure);
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    const auto worst = [](const std::vector<Run>& runs, double Run::*figure) {
        double most = 0;
        for (const Run& run : runs) most = std::max(most, run.*figure);
        return most;
    };
    int dropped = 0;
    for (const Run& run : screens) dropped = std::max(dropped, kExpectedFrames - run.framesShown);
    state.counters["screen_cpu_s"] = median(screens, &Run::cpuSeconds);
    state.counters["sw_loop_cpu_s"] = median(bares, &Run::cpuSeconds);
    state.counters["screen_dropped"] = dropped;
    state.counters["screen_fps"] = median(screens, &Run::framesPerSecond);
    state.counters["screen_drawn_fps"] = median(screens, &Run::drawnPerSecond);
    state.counters["open_longest_frame_ms"] = worst(screens, &Run::longestOpenMs);
    state.counters["close_longest_frame_ms"] = worst(screens, &Run::longestCloseMs);
}
BENCHMARK(BM_PlayerScreenAgainstMpv)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
