// The main screen's grid built from a generated 10,000-row catalogue, every button with a
// live thumbnail animation, drawn on the offscreen SDL renderer as the app draws it (only
// frames that changed). Reports the set-up time (scene load: catalogue, sprites, 10,000
// buttons), the median cost of a frame (update, tasks, draw) at rest and while scrolling,
// the same without drawing, the scrolling frame of an 8-row grid as its peer, and the
// resident memory the grid adds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BuildConfig.h"
#include "app/scenes/RhymeScene.h"
#include "core/Master.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/backends/system/SystemDateClock.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/ResourceBundle.h"
#include "platform/ui/FramePainter.h"
#include "playlist/MyScrollRect.h"
#include "playlist/Playlist.h"

namespace {

namespace fs = std::filesystem;
constexpr int ROWS = 10000;
constexpr int FEW_ROWS = 8;
constexpr float SCROLL_PIXELS_PER_FRAME = 12;

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A bundle of the build's sprites with a catalogue of `rows` rows, all animated.
fs::path MakeBundle(int rows) {
    fs::path root = fs::temp_directory_path() / ("rhymes-grid-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    for (const char* folder : {"thumbnails", "thumbnailbg", "icons", "ui", "fonts", "animations"})
        fs::create_directory_symlink(fs::path(build_config::BUNDLE_DIR) / folder, root / folder);
    const char* rhymes[] = {"twinkle", "humpty", "marylamb", "itsybitsy"};
    std::ofstream out(root / "thumbnaildata.json");
    out << R"({"shouldShowSlider":false,"mediaButtonInfo":[)";
    for (int i = 0; i < rows; ++i) {
        const char* id = rhymes[i % 4];
        out << (i ? "," : "") << R"({"mediaDownloadableUrl":"videos/)" << id
            << R"(.webm","mediaName":"Rhyme )" << i << R"(","fileDownloadName":"video)" << i
            << R"(","thumbnailPath":"thumbnails/)" << id << R"(","thumbnailBGPath":"thumbnailbg/)" << id
            << R"(","downloadButtonSpritPath":"icons/Download","playButtonSprite":"icons/Play",)"
            << R"("colorCodeForThumbBG":"#FFD93D","mediaAnimationSpritesPath":"animations/)" << id << R"("})";
    }
    out << "]}";
    return root;
}

struct Bench {
    fs::path bundleRoot;
    fs::path dataFolder = bundleRoot / "data";
    services::ResourceBundle bundle{bundleRoot};
    std::unique_ptr<services::IPreferenceStore> preferences;
    backends::SystemDateClock dateClock;
    services::Platform platform;
    services::Platform::Installation installed = services::Platform::Install(platform);
    std::unique_ptr<engine::World> world;
    std::unique_ptr<backends::SdlWindow> window;
    scenes::MainScreen screen;
    std::unique_ptr<gui::FramePainter> painter;

    explicit Bench(int rows = ROWS) : bundleRoot(MakeBundle(rows)) {
        services::Log::SetEnabled(false);
        fs::create_directories(dataFolder);
        preferences = backends::SqlitePreferenceStore::Open(dataFolder).value();
        platform.preferences = preferences.get();
        platform.dateClock = &dateClock;
        platform.bundle = &bundle;
        platform.dataFolder = dataFolder;
        world = std::make_unique<engine::World>(std::make_unique<engine::SimulatedClock>());
        window = backends::SdlWindow::Create({"bench", true, 1280, 720, &bundle}).value();
        painter = std::make_unique<gui::FramePainter>(window->renderer());
        world->renderHook = [this] { painter->Paint(*world, {0, 0, 0, 1}); };
        world->RegisterScene("Grid", [this](engine::Scene& scene) {
            screen = scenes::BuildMainScreen(scene, *Master::instance());
        });
    }
    ~Bench() {
        world.reset();
        window.reset();
        fs::remove_all(bundleRoot);
    }
    // Loads the grid and lets the pop-in finish.
    void Load() {
        world->LoadScene("Grid");
        for (int i = 0; i < 180; ++i) world->RunFrame();
    }
};

void ReportMedian(benchmark::State& state, std::vector<double>& frames) {
    if (frames.empty()) return;
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    state.counters["median_frame_ms"] = frames[frames.size() / 2] * 1e3;
}

void BM_GridSetUp(benchmark::State& state) {
    Bench bench;
    double before = ResidentMb(), added = 0;
    for (auto _ : state) {
        bench.world->LoadScene("Grid");
        state.PauseTiming();
        added = ResidentMb() - before;
        bench.world->RunFrame();  // release the scene before the next load
        state.ResumeTiming();
    }
    state.counters["buttons"] = static_cast<double>(bench.screen.playlist->videoThumbnails.size());
    state.counters["resident_added_MB"] = added;
}
BENCHMARK(BM_GridSetUp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GridFrame(benchmark::State& state, bool scrolling, bool draw, int rows) {
    Bench bench(rows);
    bench.Load();
    if (!draw) bench.world->renderHook = nullptr;
    std::vector<double> frames;
    float position = 0;
    // The same speed on the canvas for every grid: new columns come into view as often.
    const float range = engine::WorldRect(*bench.screen.grid->content.Get()).width - engine::REFERENCE_WIDTH;
    const float step = range > 0 ? SCROLL_PIXELS_PER_FRAME / range : 0;
    for (auto _ : state) {
        if (scrolling) {
            position = position >= 1 ? 0 : position + step;
            bench.screen.grid->SetHorizontalNormalizedPosition(position);
        }
        auto start = std::chrono::steady_clock::now();
        bench.world->RunFrame();
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    ReportMedian(state, frames);
    state.counters["resident_MB"] = ResidentMb();
}
BENCHMARK_CAPTURE(BM_GridFrame, at_rest, false, true, ROWS)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK_CAPTURE(BM_GridFrame, scrolling, true, true, ROWS)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK_CAPTURE(BM_GridFrame, scrolling_8_rows, true, true, FEW_ROWS)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
// Update, tasks and layout alone, without rasterising the frame.
BENCHMARK_CAPTURE(BM_GridFrame, at_rest_no_draw, false, false, ROWS)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
