// The app killed with SIGKILL at random moments while it downloads videos and changes
// settings, run after run over one data folder. After every kill the video cache holds
// only whole videos, the preference store opens and passes SQLite's integrity check, and
// the session counters never went down.
//
// Each run drives the app as fast as it accepts commands: taps on the videos not yet
// cached, from the file:// sample CDN or, on some runs, from a local nginx, and a setting
// toggled through the parental gate. The kill clock starts once the app has answered its
// first command (start-up itself is not the subject); the delay is drawn from the span
// those actions took in a warm-up run that was not killed, counted either from that first
// answer or from the settings dialog's appearance, after which the setting and the last
// download are written. At the end the test asserts that a good share of runs cached a
// video and changed a setting before the kill, or the checks would prove nothing. Two
// lanes, each over its own data folder, run side by side. The delays and actions come
// from a seed printed at the start (set RHYMES_CRASH_SEED to replay them).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BuildConfig.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/services/AtomicFileWriter.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path SAMPLE_CDN = fs::path(build_config::BUNDLE_DIR) / "samplecdn";
const fs::path CONTENT = SAMPLE_CDN / "qb" / "rhymes" / "android";
const char* const COUNTERS[] = {"AppSessionCount", "SessionCounter", "user_session_count"};
const char* const DIGITS[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
struct Toggle {
    const char* object;
    const char* key;
};
const Toggle TOGGLES[] = {{"BGMusic", "bgmusic"}, {"Sounds", "sound"}, {"Autoplay", "autoplay"}};
const std::string GRID = "Canvas/Grid/Content/MediaButton";
constexpr int RUNS = 100;
constexpr int LANES = 2;
// The videos a run downloads: the first two buttons of the grid, which pop in by the time
// the settings are done (the next ones follow at half-second steps).
constexpr size_t VIDEOS_IN_PLAY = 2;
// Every so many runs of a lane, one more is left to finish, to measure the actions again.
constexpr int REMEASURE_EVERY = 10;
// How long a run may wait for a button to appear or a download to end. Downloads run on
// the real clock while frames race through simulated time, so this is real time, and
// generous: a loaded machine may take seconds for what takes a few frames on an idle one.
constexpr auto PATIENCE = std::chrono::seconds(60);

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Row {
    std::string name;
    std::string url;
};

std::vector<Row> CatalogueRows() {
    const auto catalogue =
        nlohmann::json::parse(ReadFile(fs::path(build_config::BUNDLE_DIR) / "thumbnaildata.json"));
    std::vector<Row> rows;
    for (const auto& row : catalogue.at("mediaButtonInfo"))
        rows.push_back({row.at("fileDownloadName").get<std::string>(),
                        row.at("mediaDownloadableUrl").get<std::string>()});
    return rows;
}

fs::path CachedPath(const fs::path& data, const Row& row) {
    return data / "PlayLocalFolder" / row.name / (row.name + fs::path(row.url).extension().string());
}

// The app on a script read from a pipe, one command at a time, so the next command can
// depend on what the last one reported (the parental gate's words, a button's state).
class ScriptedApp {
public:
    ScriptedApp(const fs::path& dataDir, const std::string& cdn) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {
            RHYMES_BINARY_DIR "/rhymes", "--headless", "--data-dir", dataDir.string(), "--script", "-"};
        if (!cdn.empty()) args.insert(args.end(), {"--cdn", cdn});
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        _in = in[1];
        _out = fdopen(out[0], "r");
    }
    ~ScriptedApp() {
        Kill();
        if (_in >= 0) close(_in);
        if (_out) fclose(_out);
    }
    ScriptedApp(const ScriptedApp&) = delete;
    ScriptedApp& operator=(const ScriptedApp&) = delete;

    bool started() const { return _pid > 0 && _out; }
    const std::string& lastFailure() const { return _lastFailure; }
    void NoteFailure(std::string what) { _lastFailure = std::move(what); }

    // The command's report, or null once the app is gone or the command failed.
    nlohmann::json Run(const std::string& command) {
        const std::string line = command + "\n";
        if (write(_in, line.data(), line.size()) != ssize_t(line.size())) return nullptr;
        char* text = nullptr;
        size_t capacity = 0;
        const ssize_t length = getline(&text, &capacity, _out);
        nlohmann::json report = length > 0
                                    ? nlohmann::json::parse(std::string(text, size_t(length)), nullptr, false)
                                    : nlohmann::json();
        free(text);
        if (!report.is_object() || !report.value("ok", false)) {
            _lastFailure = command + " -> " + (report.is_discarded() ? "?" : report.dump());
            return nullptr;
        }
        return report;
    }

    // SIGKILL, then reaps the process; safe to call again.
    void Kill() {
        std::lock_guard lock(_mutex);
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
    }

private:
    std::mutex _mutex;
    pid_t _pid = -1;
    int _in = -1;
    FILE* _out = nullptr;
    std::string _lastFailure;
};

// SIGKILL for the app at a deadline set once its moment comes, unless the run has ended
// before.
class KillTimer {
public:
    explicit KillTimer(ScriptedApp& app) : _app(app), _thread([this] { Wait(); }) {}
    ~KillTimer() {
        {
            std::lock_guard lock(_mutex);
            _finished = true;
        }
        _changed.notify_one();
        _thread.join();
    }

    // Whether the kill came; true for good once the app may have been killed.
    bool fired() {
        std::lock_guard lock(_mutex);
        return _fired;
    }

    void Arm(Clock::time_point deadline) {
        {
            std::lock_guard lock(_mutex);
            _deadline = deadline;
        }
        _changed.notify_one();
    }

private:
    void Wait() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _finished || _deadline; });
        if (!_finished && !_changed.wait_until(lock, *_deadline, [&] { return _finished; })) {
            _fired = true;
            _app.Kill();
        }
    }

    ScriptedApp& _app;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::optional<Clock::time_point> _deadline;
    bool _finished = false;
    bool _fired = false;
    std::thread _thread;
};

// One run's actions, in the order the app allows them soonest: a tap on each of `buttons`
// (videos not yet cached) that is already on screen, a setting toggled through the parental
// gate, taps on the rest of `buttons` as they pop in, then a wait until every download has
// ended. Returns false as soon as the app is gone (or stops answering as it should).
bool Drive(ScriptedApp& app, const Toggle& toggle, std::vector<size_t> buttons,
           const std::function<void()>& settingsShown) {
    // The grid's buttons pop in one after another after start-up; a tap on a button still
    // at zero size hits nothing.
    auto state = [&](size_t button) { return app.Run("dump " + GRID + "[" + std::to_string(button) + "]"); };
    auto shown = [](const nlohmann::json& report) {
        return report.at("/tree/rect/width"_json_pointer).get<double>() > 0;
    };
    auto settled = [](const nlohmann::json& report) {
        for (const auto& component : report.at("/tree/components"_json_pointer))
            if (component.value("type", "") == "MediaObject") return component.value("status", -1) != 2;
        return false;
    };
    auto waitFor = [&](size_t button, auto ready) {
        for (const Clock::time_point giveUp = Clock::now() + PATIENCE; Clock::now() < giveUp;) {
            const nlohmann::json report = state(button);
            if (report.is_null()) return false;
            if (ready(report)) return true;
            if (app.Run("frames 1").is_null()) return false;
        }
        app.NoteFailure("button " + std::to_string(button) + " did not get there in " +
                        std::to_string(PATIENCE.count()) + " s");
        return false;
    };
    auto tap = [&](size_t button) {
        return !app.Run("tap " + GRID + "[" + std::to_string(button) + "]").is_null();
    };

    // The first button pops in at the end of the first frame.
    if (app.Run("frames 1").is_null()) return false;
    std::vector<size_t> later;
    for (size_t button : buttons) {
        const nlohmann::json report = state(button);
        if (report.is_null()) return false;
        if (!shown(report))
            later.push_back(button);
        else if (!tap(button))
            return false;
    }

    if (app.Run("tap Canvas/MainInteractables/Settings").is_null()) return false;
    if (app.Run("waitfor Dialogs/ParentalDialog 2").is_null()) return false;
    const nlohmann::json gate = app.Run("dump Dialogs/ParentalDialog");
    if (gate.is_null()) return false;
    const std::string words = gate.value("/tree/components/0/words"_json_pointer, std::string());
    for (size_t start = 0; start < words.size();) {
        const size_t end = std::min(words.find(' ', start), words.size());
        const std::string word = words.substr(start, end - start);
        start = end + 1;
        const auto digit = std::find(std::begin(DIGITS), std::end(DIGITS), word);
        if (digit == std::end(DIGITS)) return false;
        const std::string key = std::to_string(digit - std::begin(DIGITS) + 1);
        if (app.Run("tap Dialogs/ParentalDialog/Panel/Key" + key).is_null()) return false;
    }
    if (app.Run("waitfor Dialogs/SettingsDialog 2").is_null()) return false;
    settingsShown();
    if (app.Run(std::string("tap Dialogs/SettingsDialog/Panel/SettingsPanel/") + toggle.object).is_null())
        return false;
    if (app.Run("tap Dialogs/SettingsDialog/Panel/Close").is_null()) return false;
    if (app.Run("waitfor inactive Dialogs/SettingsDialog 2").is_null()) return false;

    for (size_t button : later)
        if (!waitFor(button, shown) || !tap(button)) return false;
    for (size_t button : buttons)
        if (!waitFor(button, settled)) return false;
    return true;
}

std::string IntegrityCheck(const fs::path& database) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// What a data folder holds between runs.
struct Snapshot {
    std::set<size_t> cached;
    std::set<fs::path> unfinished;  // temporaries of writes the kill cut short
    std::array<int, std::size(TOGGLES)> settings{};
    std::array<int, std::size(COUNTERS)> counters{};
};

// A sequence of runs over one data folder, with its own random source.
class Lane {
public:
    Lane(int index, uint32_t seed, const std::vector<Row>& rows, const std::string& httpCdn)
        : _index(index), _random(seed), _rows(rows), _httpCdn(httpCdn) {}

    // How long the actions took, from the app's first answer, and what they left.
    struct Outcome {
        bool drove = false;          // the actions all ran before the kill
        double settingsSeconds = 0;  // until the settings dialog showed
        double actionSeconds = 0;
        bool newVideos = false;
        bool changedSettings = false;
    };
    // When the kill comes: `delay` after the app's first answer or, with `afterSettings`,
    // after the settings dialog showed; none waits for the actions to end.
    struct Kill {
        std::optional<Clock::duration> delay;
        bool afterSettings = false;
    };

    // One run, killed as `kill` says or as soon as its actions are done. Then the checks.
    // Only runs with a kill count towards the figures.
    Outcome RunOnce(const std::string& run, Kill kill, bool overHttp) {
        const std::string where = "lane " + std::to_string(_index) + " " + run;
        // Half the cached videos go, so that most runs have downloads to make.
        for (size_t row : _state.cached)
            if (_random() % 2) fs::remove(CachedPath(_data.path(), _rows[row]));
        std::vector<size_t> buttons;
        std::set<size_t> present;
        for (size_t row = 0; row < _rows.size(); ++row)
            if (fs::exists(CachedPath(_data.path(), _rows[row])))
                present.insert(row);
            else if (row < VIDEOS_IN_PLAY)
                buttons.push_back(row);
        const Toggle& toggle = TOGGLES[_random() % std::size(TOGGLES)];
        const Snapshot before = _state;

        Outcome outcome;
        {
            ScriptedApp app(_data.path(), overHttp ? _httpCdn : std::string());
            if (!app.started()) {
                Fail(where + ": the app did not start");
                return outcome;
            }
            if (app.Run("waitfor " + GRID + "[0] 10").is_null()) {
                Fail(where + ": the grid never appeared");
                return outcome;
            }
            const Clock::time_point start = Clock::now();
            auto since = [](Clock::time_point from) {
                return std::chrono::duration<double>(Clock::now() - from).count();
            };
            KillTimer timer(app);
            if (kill.delay && !kill.afterSettings) timer.Arm(start + *kill.delay);
            outcome.drove = Drive(app, toggle, buttons, [&] {
                outcome.settingsSeconds = since(start);
                if (kill.delay && kill.afterSettings) timer.Arm(Clock::now() + *kill.delay);
            });
            outcome.actionSeconds = since(start);
            if (!outcome.drove && !timer.fired())
                Fail(where + ": the actions stopped at " + app.lastFailure());
        }
        Check(where);
        outcome.newVideos =
            !std::includes(present.begin(), present.end(), _state.cached.begin(), _state.cached.end());
        outcome.changedSettings = _state.settings != before.settings;
        if (kill.delay) {
            _killedMidway += !outcome.drove;
            _newVideos += outcome.newVideos;
            _changedSettings += outcome.changedSettings;
        }
        return outcome;
    }

    // Half the kills land anywhere in the actions, half in the short stretch after the
    // settings dialog showed, where the setting and the downloads are written. The spans
    // are those of a run left to finish, measured again every few runs: the load of the
    // machine drifts, and delays drawn from a span measured at a lighter moment land before
    // the writes they are meant to cut.
    void Runs(int count, Outcome overFile, Outcome overHttp) {
        for (int run = 1; run <= count; ++run) {
            const bool http = _random() % 3 == 0;
            Outcome& measured = http ? overHttp : overFile;
            if (run % REMEASURE_EVERY == 0)
                if (const Outcome again = RunOnce("measure before run " + std::to_string(run), {}, http);
                    again.drove)
                    measured = again;
            Kill kill;
            kill.afterSettings = _random() % 2;
            const double span = kill.afterSettings ? measured.actionSeconds - measured.settingsSeconds
                                                   : measured.actionSeconds;
            kill.delay = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(span * std::uniform_real_distribution<double>(0, 1)(_random)));
            RunOnce("run " + std::to_string(run), kill, http);
        }
    }

    const std::vector<std::string>& failures() const { return _failures; }
    const Snapshot& state() const { return _state; }
    int killedMidway() const { return _killedMidway; }
    int runsWithNewVideos() const { return _newVideos; }
    int runsWithChangedSettings() const { return _changedSettings; }
    int runsWithCutWrites() const { return _cutWrites; }

private:
    void Fail(std::string message) { _failures.push_back(std::move(message)); }

    // Whole videos only, a sound preference store, counters that never went down.
    void Check(const std::string& where) {
        const Snapshot before = _state;
        _state.cached.clear();
        for (size_t row = 0; row < _rows.size(); ++row) {
            const fs::path cached = CachedPath(_data.path(), _rows[row]);
            if (!fs::exists(cached)) continue;
            _state.cached.insert(row);
            if (ReadFile(cached) != ReadFile(CONTENT / _rows[row].url))
                Fail(where + ": cached video differs from its source: " + cached.string());
        }
        // A write the kill cut short leaves its temporary, which the next start clears away.
        _state.unfinished.clear();
        for (const auto& entry : fs::recursive_directory_iterator(_data.path()))
            if (entry.path().filename().string().find(AtomicFileWriter::TEMP_MARK) != std::string::npos)
                _state.unfinished.insert(entry.path());
        for (const fs::path& path : _state.unfinished)
            if (before.unfinished.count(path))
                Fail(where + ": an unfinished write outlived a restart: " + path.string());
        _cutWrites += !_state.unfinished.empty();
        const fs::path database = _data.path() / backends::SqlitePreferenceStore::FILE_NAME;
        if (!fs::exists(database)) return Fail(where + ": no preference store");
        if (const std::string integrity = IntegrityCheck(database); integrity != "ok")
            return Fail(where + ": preference store integrity check: " + integrity);
        auto opened = backends::SqlitePreferenceStore::Open(_data.path());
        if (!opened) return Fail(where + ": preference store does not open: " + opened.error().message);
        for (size_t i = 0; i < std::size(TOGGLES); ++i)
            _state.settings[i] = (*opened)->GetInt(TOGGLES[i].key, 1);
        for (size_t i = 0; i < std::size(COUNTERS); ++i) {
            _state.counters[i] = (*opened)->GetInt(COUNTERS[i], 0);
            if (_state.counters[i] < before.counters[i])
                Fail(where + ": " + COUNTERS[i] + " went down from " + std::to_string(before.counters[i]) +
                     " to " + std::to_string(_state.counters[i]));
        }
    }

    int _index;
    std::mt19937 _random;
    const std::vector<Row>& _rows;
    std::string _httpCdn;
    support::TempFolder _data;
    Snapshot _state;
    std::vector<std::string> _failures;
    int _killedMidway = 0;
    int _newVideos = 0;
    int _changedSettings = 0;
    int _cutWrites = 0;
};

TEST(CrashSafety, KilledRunsLeaveWholeVideosAndASoundPreferenceStore) {
    const char* seedText = std::getenv("RHYMES_CRASH_SEED");
    const uint32_t seed = seedText ? uint32_t(std::strtoul(seedText, nullptr, 10)) : std::random_device()();
    std::printf("crash test seed %u (RHYMES_CRASH_SEED=%u replays it)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    std::seed_seq seeds{seed};
    std::array<uint32_t, LANES> laneSeeds;
    seeds.generate(laneSeeds.begin(), laneSeeds.end());
    signal(SIGPIPE, SIG_IGN);

    const std::vector<Row> rows = CatalogueRows();
    ASSERT_FALSE(rows.empty());
    support::NginxServer nginx(SAMPLE_CDN);
    const std::string httpCdn = nginx.Url("/qb/rhymes/android/");
    std::vector<std::unique_ptr<Lane>> lanes;
    for (int i = 0; i < LANES; ++i) lanes.push_back(std::make_unique<Lane>(i, laneSeeds[i], rows, httpCdn));

    // Warm-up: one run per source, each left to finish its actions, to learn how long
    // they take on this machine. It also shows that the actions do what they should.
    std::array<Lane::Outcome, 2> warmUps;
    {
        std::thread overHttp([&] { warmUps[1] = lanes[1]->RunOnce("warm-up", {}, true); });
        warmUps[0] = lanes[0]->RunOnce("warm-up", {}, false);
        overHttp.join();
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "warm-up over http" : "warm-up over file://");
        ASSERT_TRUE(warmUps[i].drove) << "the actions did not run through";
        ASSERT_EQ(lanes[i]->state().cached.size(), std::min(rows.size(), VIDEOS_IN_PLAY));
        ASSERT_TRUE(warmUps[i].newVideos);
        ASSERT_TRUE(warmUps[i].changedSettings);
    }
    std::printf("actions take %.2f s over file:// (settings shown at %.2f s), %.2f s over http (%.2f s)\n",
                warmUps[0].actionSeconds, warmUps[0].settingsSeconds, warmUps[1].actionSeconds,
                warmUps[1].settingsSeconds);

    std::vector<std::thread> threads;
    for (int i = 0; i < LANES; ++i)
        threads.emplace_back([&, i] { lanes[i]->Runs(RUNS / LANES, warmUps[0], warmUps[1]); });
    for (auto& thread : threads) thread.join();

    int killedMidway = 0, newVideos = 0, changedSettings = 0, cutWrites = 0;
    for (const auto& lane : lanes) {
        for (const std::string& failure : lane->failures()) ADD_FAILURE() << failure;
        killedMidway += lane->killedMidway();
        newVideos += lane->runsWithNewVideos();
        changedSettings += lane->runsWithChangedSettings();
        cutWrites += lane->runsWithCutWrites();
        EXPECT_GT(lane->state().counters[0], RUNS / LANES / 2) << "sessions were not counted";
    }
    std::printf(
        "of %d runs: %d killed before their actions ended, %d cached new videos, %d changed a "
        "setting, %d cut a video's write short\n",
        RUNS, killedMidway, newVideos, changedSettings, cutWrites);
    // Unless the kills land inside the actions, the checks above prove nothing. The bounds
    // leave room for a loaded machine, where the span measured in the warm-up drifts.
    EXPECT_GE(killedMidway, RUNS / 4);
    EXPECT_GE(newVideos, RUNS / 10);
    EXPECT_GE(changedSettings, RUNS / 10);
}

}  // namespace
