// The app killed with SIGKILL at random moments while it downloads videos and changes
// settings, run after run over one data folder. After every kill the video cache holds
// only whole videos, the preference store opens and passes SQLite's integrity check, and
// the session counters never went down. The delays come from a seed printed at the start
// (set RHYMES_CRASH_SEED to replay a run).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BuildConfig.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path SAMPLE_CDN = fs::path(build_config::BUNDLE_DIR) / "samplecdn";
const fs::path CONTENT = SAMPLE_CDN / "qb" / "rhymes" / "android";
const char* const COUNTERS[] = {"AppSessionCount", "SessionCounter", "user_session_count"};
const char* const DIGITS[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
const char* const TOGGLES[] = {"BGMusic", "Sounds", "Autoplay"};
constexpr int RUNS = 100;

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

// The app on a script read from a pipe, one command at a time, so the next command can
// depend on what the last one reported (the parental gate's words).
class ScriptedApp {
public:
    ScriptedApp(const fs::path& dataDir, const std::string& cdn) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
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

    bool started() const { return _pid > 0 && _out; }

    // The command's report, or null once the app is gone.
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
        return report.is_discarded() ? nlohmann::json() : report;
    }

    // SIGKILL, then reaps the process. Returns whether the signal ended it (rather than
    // the app having stopped by itself before).
    bool Kill() {
        if (_pid <= 0) return false;
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFSIGNALED(status);
    }

private:
    pid_t _pid = -1;
    int _in = -1;
    FILE* _out = nullptr;
};

// Changes settings through the parental gate and taps grid buttons until the app is gone.
void Drive(ScriptedApp& app, std::mt19937& random, size_t rowCount) {
    for (;;) {
        if (app.Run("tap Canvas/MainInteractables/Settings").is_null()) return;
        if (app.Run("wait 0.2").is_null()) return;
        const nlohmann::json gate = app.Run("dump Dialogs/ParentalDialog");
        if (gate.is_null()) return;
        const std::string words = gate.value("/tree/components/0/words"_json_pointer, std::string());
        size_t start = 0;
        while (start < words.size()) {
            const size_t end = std::min(words.find(' ', start), words.size());
            const std::string word = words.substr(start, end - start);
            start = end + 1;
            for (int digit = 0; digit < 9; ++digit)
                if (word == DIGITS[digit] &&
                    app.Run("tap Dialogs/ParentalDialog/Panel/Key" + std::to_string(digit + 1)).is_null())
                    return;
        }
        if (app.Run("wait 0.2").is_null()) return;
        const std::string toggle = TOGGLES[random() % 3];
        if (app.Run("tap Dialogs/SettingsDialog/Panel/SettingsPanel/" + toggle).is_null()) return;
        if (app.Run("frames 2").is_null()) return;
        if (app.Run("tap Dialogs/SettingsDialog/Panel/Close").is_null()) return;
        if (app.Run("wait 0.3").is_null()) return;
        // A tapped cached video starts playing over the grid, so settings come first.
        for (int i = 0; i < 3; ++i) {
            const size_t button = random() % rowCount;
            if (app.Run("tap Canvas/Grid/Content/MediaButton[" + std::to_string(button) + "]").is_null())
                return;
            if (app.Run("frames 3").is_null()) return;
        }
    }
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

TEST(CrashSafety, KilledRunsLeaveWholeVideosAndASoundPreferenceStore) {
    const char* seedText = std::getenv("RHYMES_CRASH_SEED");
    const uint32_t seed = seedText ? uint32_t(std::strtoul(seedText, nullptr, 10)) : std::random_device()();
    std::printf("crash test seed %u (RHYMES_CRASH_SEED=%u replays it)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    signal(SIGPIPE, SIG_IGN);

    const std::vector<Row> rows = CatalogueRows();
    ASSERT_FALSE(rows.empty());
    support::NginxServer nginx(SAMPLE_CDN);
    const std::string httpCdn = nginx.Url("/qb/rhymes/android/");
    support::TempFolder data;
    int counters[3] = {0, 0, 0};
    int killedMidRun = 0;
    int runsWithVideos = 0;
    bool settingChanged = false;

    for (int run = 0; run < RUNS; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Now and then start again from an empty cache, so that later runs download again.
        if (run % 10 == 0) fs::remove_all(data.path() / "PlayLocalFolder");
        const auto delay = std::chrono::milliseconds(20 + random() % 581);
        std::mt19937 scriptRandom(random());
        ScriptedApp app(data.path(), run % 3 == 2 ? httpCdn : std::string());
        ASSERT_TRUE(app.started());

        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool killed = false;
        // The delay counts from the grid's appearance: start-up itself is not the subject.
        ASSERT_FALSE(app.Run("waitfor Canvas/Grid/Content/MediaButton[0] 5").is_null());
        std::thread killer([&] {
            std::unique_lock lock(mutex);
            if (!done.wait_for(lock, delay, [&] { return finished; })) killed = app.Kill();
        });
        Drive(app, scriptRandom, rows.size());
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        killer.join();
        app.Kill();
        killedMidRun += killed;

        bool anyVideo = false;
        for (const Row& row : rows) {
            const fs::path cached = data.path() / "PlayLocalFolder" / row.name /
                                    (row.name + fs::path(row.url).extension().string());
            if (!fs::exists(cached)) continue;
            anyVideo = true;
            EXPECT_TRUE(ReadFile(cached) == ReadFile(CONTENT / row.url)) << cached;
        }

        runsWithVideos += anyVideo;
        const fs::path database = data.path() / backends::SqlitePreferenceStore::FILE_NAME;
        if (!fs::exists(database)) continue;
        ASSERT_EQ(IntegrityCheck(database), "ok");
        auto opened = backends::SqlitePreferenceStore::Open(data.path());
        ASSERT_TRUE(opened.store) << opened.error;
        for (int i = 0; i < 3; ++i) {
            const int value = opened.store->GetInt(COUNTERS[i], 0);
            EXPECT_GE(value, counters[i]) << COUNTERS[i];
            counters[i] = std::max(counters[i], value);
        }
        for (const char* key : {"bgmusic", "sound", "autoplay"})
            settingChanged = settingChanged || opened.store->GetInt(key, 1) != 1;
    }
    // The delays must mostly land inside runs, or the test proves nothing.
    EXPECT_GT(killedMidRun, RUNS / 2);
    EXPECT_GT(counters[0], 0);
    EXPECT_GT(runsWithVideos, 0);
    EXPECT_TRUE(settingChanged);
}

}  // namespace
