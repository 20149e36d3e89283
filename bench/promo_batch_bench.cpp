// Ten promo images from a loopback server that answers each after 100 ms: one batch
// (every request in flight at once) against the same ten fetched one after another, each
// collected by the frame loop, in alternating rounds. Reports the median of each with its
// lowest and highest.
// Starts the fault server from the build tree (tools/testservers/rhymes_faultserver).
//
// Also: the peak memory a batch of six 4096 x 4096 images costs when each result is
// decoded, used and dropped in turn, against the pixels of one image (64 MiB); and the
// peak a whole promo list of twelve apps with 4096 x 4096 thumbnails and large images
// adds as the catalogue reads it from its cache and loads its large images.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuildConfig.h"
#include "files/BatchDownload.h"
#include "files/FileUtils.h"
#include "platform/backends/curl/CurlHttpClient.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"
#include "promo/PromoApps.h"
#include "promo/PromoJson.h"
#include "settings/AppGlobalConst.h"

// Measures promo downloads through the real HTTP client and image codec, with a frame loop
// collecting the results. A Session holds the clients, the world and the object that runs the
// coroutines; callbacks set local flags or counters, and RunUntil turns frames until these are
// set. The timing benchmark also needs the Server child process, while the two memory benchmarks
// read local files. For those, the peak must be reset before the baseline is read, and the test
// images must already be encoded and freed, or the preparation would hide in the figure.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int IMAGES = 10;
constexpr int DELAY_MS = 100;

struct Owner : engine::Component {};

// The fault server on a free port, serving `root`; stopped when this goes.
class Server {
public:
    explicit Server(const fs::path& root) {
        // Goes two levels up from the running program: <build>/bench/x leads to
        // <build>/tools/testservers/rhymes_faultserver, whatever the working directory is.
        const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" /
                             "testservers" / "rhymes_faultserver";
        int fds[2];
        // Each failure in this constructor leaves the port at -1, which is how the caller learns
        // that the server did not start.
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, since the server
        // announces its port there. The child closes the read end, which only the parent uses.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string program = exe.string(), flag = "--root", folder = root.string();
        char* argv[] = {program.data(), flag.data(), folder.data(), nullptr};
        const bool spawned = posix_spawn(&_pid, argv[0], &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end. Otherwise the pipe would stay open after the
        // child exits, and the loop below would wait for its timeout instead of seeing end of
        // file.
        close(fds[1]);
        std::string out;
        pollfd wait{fds[0], POLLIN, 0};
        // The line may arrive in pieces, so reading goes on until a newline is seen. Each wait
        // lasts at most 10 s; a timeout, an error or end of file also ends the loop.
        while (spawned && out.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
            char buffer[64];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<size_t>(n));
        }
        close(fds[0]);
        // Searching backwards from position 0 tests the prefix only. "PORT 8080" followed by a
        // newline gives 8080, because atoi starts after the five prefix characters and stops at
        // the first non-digit.
        if (out.rfind("PORT ", 0) == 0) _port = std::atoi(out.c_str() + 5);
    }
    ~Server() {
        // The guard matters because kill with a pid of -1 would signal every process this user may
        // signal. Waiting afterwards reaps the child, so no zombie remains.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    int port() const { return _port; }

private:
    pid_t _pid = -1;
    int _port = -1;
};

// Stores the addresses of both arguments, so they must outlive the returned platform.
services::Platform HttpOnly(services::IHttpClient& http, const services::IImageCodec& images) {
    services::Platform platform;
    platform.http = &http;
    platform.images = &images;
    return platform;
}

// Real HTTP and images installed, and a world in real time with an object to run the
// batches on.
struct Session {
    // The order of these members is part of the design: each is built from those above it.
    // Destruction runs backwards, so the world and its coroutines go before the installation, the
    // platform and the clients they use.
    backends::CurlHttpClient http;
    backends::SdlImageCodec images;
    services::Platform platform = HttpOnly(http, images);
    const services::Platform::Installation installed = services::Platform::Install(platform);
    engine::World world{std::make_unique<engine::RealClock>()};
    Owner& owner = world.CreateObject("Owner").AddComponent<Owner>();
};

// Runs the frame loop (about 1 ms a frame) until `done` holds.
template <class Pred>
void RunUntil(engine::World& world, Pred done) {
    // The limit keeps a lost callback from hanging the benchmark. Reaching it looks the same as
    // success here, so a caller that must tell them apart checks its own flag afterwards.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the first frame, so one that already holds costs no sleep and
    // no frame.
    while (!done() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        world.RunFrame();
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_PromoImagesBatchAgainstOneAfterAnother(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("promo-bench-" + std::to_string(getpid()));
    fs::create_directories(root);
    gui::ImageData image;
    image.width = image.height = 64;
    // make_unique zeroes the array, so the picture is 64 x 64 fully transparent pixels.
    image.pixels = std::make_unique<uint8_t[]>(64 * 64 * 4);
    const std::vector<uint8_t> png = gui::EncodePng(image);
    std::ofstream(root / "image.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    Server server(root);
    if (server.port() < 0) {
        state.SkipWithError("the fault server did not start");
        return;
    }
    std::vector<std::string> urls;
    // The n parameter makes the ten URLs differ although they name the same file.
    for (int i = 0; i < IMAGES; ++i)
        urls.push_back("http://127.0.0.1:" + std::to_string(server.port()) +
                       "/delay/image.png?ms=" + std::to_string(DELAY_MS) + "&n=" + std::to_string(i));

    Session session;
    Owner& owner = session.owner;

    // Each iteration runs the batch, then the same images one after another: alternating
    // rounds, whose medians and spreads are reported.
    std::vector<double> batches, sequentials;
    for (auto _ : state) {
        // Both the success and the error callback count up, so a failed download ends the wait as
        // well. The counter is captured by reference and must outlive the coroutine's callbacks.
        int finished = 0;
        auto start = std::chrono::steady_clock::now();
        owner.StartCoroutine(files::BatchDownload(urls, session.platform.http, session.platform.images)
                                 .Download(
                                     nullptr, [&](std::vector<files::EncodedImage>) { ++finished; },
                                     [&](const std::string&) { ++finished; }));
        RunUntil(session.world, [&] { return finished == 1; });
        const double batch = Seconds(start);

        start = std::chrono::steady_clock::now();
        for (const std::string& url : urls) {
            // Reset for each image, since the wait below looks for exactly one completion. A
            // request thus starts only when the one before has been collected, so the delays add
            // up: ten of 100 ms take at least 1 s, against little more than 100 ms for the batch.
            finished = 0;
            owner.StartCoroutine(files::BatchDownload({url}, session.platform.http, session.platform.images)
                                     .Download(
                                         nullptr, [&](std::vector<files::EncodedImage>) { ++finished; },
                                         [&](const std::string&) { ++finished; }));
            RunUntil(session.world, [&] { return finished == 1; });
        }
        const double sequential = Seconds(start);
        // Only the batch counts as the benchmark's own time; the sequential time appears in the
        // counters alone.
        state.SetIterationTime(batch);
        batches.push_back(batch * 1000);
        sequentials.push_back(sequential * 1000);
    }
    // The pairs hold pointers, so the sort works on the vectors themselves, and the lowest and
    // highest are then simply the two ends.
    for (auto [name, times] : {std::pair{"batch_ms", &batches}, std::pair{"sequential_ms", &sequentials}}) {
        std::sort(times->begin(), times->end());
        if (times->empty()) continue;
        // With five rounds this is index 2, the third smallest time.
        state.counters[name] = (*times)[times->size() / 2];
        state.counters[std::string(name) + "_lowest"] = times->front();
        state.counters[std::string(name) + "_highest"] = times->back();
    }

    fs::remove_all(root);
}

// The kernel's high-water mark of this process's resident memory, reset by ResetPeak().
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    // The kernel gives the value in kB after the six characters of the label, so a line reading
    // 204800 kB yields 200.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// Writing 5 sets the high-water mark back to the present resident size. The temporary stream
// closes at the end of the statement, so the write has reached the kernel before the next reading.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_PromoBatchOfLargeImagesPeakMemory(benchmark::State& state) {
    constexpr int COUNT = 6, SIDE = 4096;
    const fs::path root = fs::temp_directory_path() / ("promo-bench-large-" + std::to_string(getpid()));
    fs::create_directories(root);
    std::vector<std::string> urls;
    {
        // The inner scope frees the raw pixels and the encoded bytes before the measurement
        // starts.
        gui::ImageData image;
        image.width = image.height = SIDE;
        image.pixels = std::make_unique<uint8_t[]>(size_t(SIDE) * SIDE * 4);
        const std::vector<uint8_t> png = gui::EncodePng(image);
        for (int i = 0; i < COUNT; ++i) {
            const fs::path file = root / ("large" + std::to_string(i) + ".png");
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            // File URLs go through the same HTTP client, so no server process is needed here.
            urls.push_back("file://" + file.string());
        }
    }
    Session session;
    Owner& owner = session.owner;

    double added = 0;
    for (auto _ : state) {
        ResetPeak();
        // Right after the reset the peak equals what is resident now, so this reading is the
        // baseline to subtract.
        const double before = PeakResidentMb();
        bool finished = false;
        owner.StartCoroutine(files::BatchDownload(urls, session.platform.http, session.platform.images)
                                 .Download(
                                     nullptr,
                                     [&](std::vector<files::EncodedImage> images) {
                                         // The decoded image is a temporary that dies at the end
                                         // of each pass, so one image's pixels are released before
                                         // the next is decoded. Keeping them would add up to six
                                         // times 64 MiB.
                                         for (const auto& encoded : images)
                                             benchmark::DoNotOptimize(encoded.Decode().pixels.get());
                                         finished = true;
                                     },
                                     [&](const std::string&) { finished = true; }));
        RunUntil(session.world, [&] { return finished; });
        added = PeakResidentMb() - before;
    }
    state.counters["peak_added_MB"] = added;
    state.counters["one_image_MB"] = double(SIDE) * SIDE * 4 / (1024 * 1024);

    fs::remove_all(root);
}

void BM_PromoListOfTwelveLargeAppsPeakMemory(benchmark::State& state) {
    constexpr int COUNT = 12, SIDE = 4096;
    const fs::path cache = fs::temp_directory_path() / ("promo-bench-list-" + std::to_string(getpid()));
    fs::create_directories(cache / promo::PromoApps::CACHE_FOLDER);
    Session session;
    session.platform.cacheFolder = cache;
    FileUtils files{session.platform.dataFolder, session.platform.bundle, session.platform.images};
    {
        // A gradient: the pixels cost what any picture of this size costs once decoded.
        gui::ImageData image;
        image.width = image.height = SIDE;
        image.pixels = std::make_unique<uint8_t[]>(size_t(SIDE) * SIDE * 4);
        // The value depends on the pixel's column only: column 2048 gives 2048 / 16 = 128, and the
        // last one, 4095, gives 255. All four channels, alpha included, get the same value.
        for (size_t i = 0; i < size_t(SIDE) * SIDE * 4; ++i) image.pixels[i] = uint8_t(i / 4 % SIDE / 16);
        const std::vector<uint8_t> png = gui::EncodePng(image);
        promo::PromoAppList apps;
        for (int i = 0; i < COUNT; ++i) {
            apps.push_back(
                std::make_shared<promo::PromoApp>("App " + std::to_string(i), "", "", "", "", "", nullptr));
            // The files are named by the app's own FileName(), so the catalogue can find them in
            // its cache. Twelve apps with two files each make 24 copies of one encoding.
            for (const char* suffix : {"_thumbnail.png", "_image.png"})
                std::ofstream(cache / promo::PromoApps::CACHE_FOLDER / (apps.back()->FileName() + suffix),
                              std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.data()),
                           static_cast<std::streamsize>(png.size()));
        }
        std::ofstream(cache / promo::PromoApps::CACHE_FILE) << promo::CacheJson(apps);
    }

    // Loading reads no preference; the constants are what a catalogue is made with.
    auto preferences = backends::SqlitePreferenceStore::Open(cache);
    if (!preferences) return state.SkipWithError(preferences.error().message.c_str());
    const AppGlobalConst constants(**preferences, nullptr, build_config::CDN_BASE_URL);
    double added = 0;
    for (auto _ : state) {
        // A new catalogue for each iteration starts with nothing loaded, and its destruction
        // releases the images again.
        promo::PromoApps catalogue(session.owner, session.platform, files, constants);
        bool delivered = false, loaded = false;
        // The handler is attached before loading starts, so the delivery cannot be missed.
        catalogue.promoLoaded += [&](const promo::PromoAppList&) { delivered = true; };
        ResetPeak();
        const double before = PeakResidentMb();
        catalogue.LoadExisting();
        RunUntil(session.world, [&] { return delivered; });
        // Images are requested only after the list was delivered, because they belong to its apps.
        catalogue.LoadImages(
            nullptr, [&] { loaded = true; }, [&](const std::string&) { loaded = true; });
        RunUntil(session.world, [&] { return loaded; });
        added = PeakResidentMb() - before;
        // The error callback sets the loaded flag too, and the waits can time out, so success is
        // judged by the outcome: the list arrived, it has twelve apps, and the last one holds its
        // image.
        if (!delivered || catalogue.apps().size() != COUNT || !catalogue.apps().back()->image())
            state.SkipWithError("the list or its images did not load");
    }
    state.counters["peak_added_MB"] = added;
    // A constant reported beside the measured peak for comparison by the reader; nothing here
    // enforces it.
    state.counters["bound_MB"] = 96;

    fs::remove_all(cache);
}

}  // namespace

BENCHMARK(BM_PromoListOfTwelveLargeAppsPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_PromoBatchOfLargeImagesPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Manual time is what makes SetIterationTime count; wall time would include the sequential
// downloads of the same round.
BENCHMARK(BM_PromoImagesBatchAgainstOneAfterAnother)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
