// The rhymes binary as a user or a test script meets it: flags, exit codes, a headless
// scripted run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/ReadWholeFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the command did not exit normally, which no real exit code can equal.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class ProcessTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so a missing binary shows as skipped,
    // not failed.
    void SetUp() override {
        if (!fs::exists(binary)) GTEST_SKIP() << "build the rhymes target first: " << binary;
    }

    // Every argument here is a fixed string of the test or a temporary path.
    // `environment` is a list of NAME=VALUE words put before the command.
    Outcome Run(const std::string& arguments, const std::string& input = "",
                const std::string& environment = "") {
        // Each Run in a test reuses these three files. That works because the output is read into
        // the Outcome before the next Run overwrites it.
        const fs::path in = temp.path() / "stdin", out = temp.path() / "stdout", err = temp.path() / "stderr";
        // The temporary stream closes here, so the input is on disk before the shell opens it.
        std::ofstream(in) << input;
        // The shell splits this line into words and nothing is quoted, so a path with a space
        // would break it. The environment comes first, which lets it be assignments or a whole
        // "env -u NAME" prefix.
        const std::string command = environment + " " + binary.string() + " " + arguments + " <" +
                                    in.string() + " >" + out.string() + " 2>" + err.string();
        // The result is a wait status, not an exit code: on Linux an exit with 2 arrives as 512,
        // and WEXITSTATUS turns it back into 2.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, support::ReadWholeFile(out),
                support::ReadWholeFile(err)};
    }

    const fs::path binary = fs::path(RHYMES_BINARY_DIR) / "rhymes";
    support::TempFolder temp;
};

TEST_F(ProcessTest, FlagsAndExitCodes) {
    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos);

    EXPECT_EQ(Run("--version").status, 0);

    // A wrong flag exits with 2 and prints the usage; a start that fails, as with the data folder
    // below, exits with 1.
    const Outcome unknown = Run("--fly");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown option: --fly"), std::string::npos);
    EXPECT_NE(unknown.err.find("Usage:"), std::string::npos);

    const Outcome unwritable = Run("--headless --data-dir /proc/self --script -", "quit\n");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("/proc/self is not writable"), std::string::npos);
}

TEST_F(ProcessTest, HeadlessScriptPrintsOneJsonLinePerCommand) {
    const std::string data = (temp.path() / "data").string();
    // Seven script lines give five replies: the comment prints nothing, and "quit" ends the run
    // before the last "frames 1".
    const Outcome run = Run("--headless --data-dir " + data + " --script -",
                            "# start-up\nframes 3\nprefs\ndump\nbogus\nquit\nframes 1\n");
    EXPECT_EQ(run.status, 1) << run.err;  // "bogus" failed
    std::vector<nlohmann::json> lines;
    std::istringstream text(run.out);
    // parse throws on a line that is not JSON, so stray text on standard output fails the test as
    // well.
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    // An ASSERT, because the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0]["frames"], 3);
    EXPECT_TRUE(lines[1].is_object());
    EXPECT_FALSE(lines[1].contains("cmd"));
    EXPECT_TRUE(lines[2]["tree"]["roots"].is_array());
    EXPECT_EQ(lines[3]["error"], "unknown command");
    EXPECT_EQ(lines[4]["cmd"], "quit");
    EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.sqlite"));
}

// The app reading its script from a pipe, so that it stays running until the test
// closes the pipe or kills it.
class RunningApp {
public:
    // In each pair, index 0 is the reading end and index 1 the writing end. If a pipe cannot be
    // made, the members keep their defaults and Command returns an empty string.
    RunningApp(const fs::path& binary, const std::string& data) {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(input[0], 0);
            dup2(output[1], 1);
            // The child must not hold the writing end of its own input, or it would not see end of
            // file when the test closes its copy.
            close(input[1]);
            close(output[0]);
            execl(binary.c_str(), "rhymes", "--headless", "--data-dir", data.c_str(), "--script", "-",
                  nullptr);
            // Reached only if execl fails. _exit skips the exit handlers and stdio buffers that
            // the child copied from the test process.
            _exit(127);
        }
        close(input[0]);
        // With this copy left open, fgets would wait forever instead of seeing end of file once
        // the app is gone.
        close(output[1]);
        _in = input[1];
        _out = fdopen(output[0], "r");
    }
    // The input is closed before the wait, since end of file is what lets a live app finish; the
    // other order would hang. After Kill, _pid is -1 and the wait is skipped.
    ~RunningApp() {
        if (_in >= 0) close(_in);
        if (_out) fclose(_out);
        if (_pid > 0) waitpid(_pid, nullptr, 0);
    }

    // Runs one command and returns its line: the app is then past its start.
    std::string Command(const std::string& command) {
        const std::string line = command + "\n";
        if (write(_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        // Blocks until the app answers or closes its output. A reply has to fit in 4095 characters
        // with its newline, or its rest would be read as the answer to the next command.
        char reply[4096];
        return _out && fgets(reply, sizeof reply, _out) ? reply : "";
    }
    int Kill() {
        kill(_pid, SIGKILL);
        // Reaping the child here means it is really gone when Kill returns; the status tells the
        // caller that a signal ended it.
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return status;
    }

private:
    pid_t _pid = -1;
    int _in = -1;
    FILE* _out = nullptr;
};

// Every entry below `folder` with its size and modification time.
std::map<std::string, std::pair<std::uintmax_t, long>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::pair<std::uintmax_t, long>> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        // lstat describes a symbolic link itself, not its target.
        lstat(entry.path().c_str(), &status);
        // Time in nanoseconds, so a rewrite within the same second still shows: 1 s and 5 ns
        // become 1000000005.
        entries[entry.path().string()] = {static_cast<std::uintmax_t>(status.st_size),
                                          status.st_mtim.tv_sec * 1000000000L + status.st_mtim.tv_nsec};
    }
    return entries;
}

TEST_F(ProcessTest, ASecondInstanceOnTheSameFolderIsRefusedAndTouchesNothing) {
    const std::string data = (temp.path() / "data").string();
    RunningApp first(binary, data);
    // Waiting for this reply makes sure the first instance has started before the snapshot and the
    // second instance.
    ASSERT_NE(first.Command("frames 1").find("\"ok\":true"), std::string::npos);
    const auto before = Snapshot(data);

    // Run keeps its capture files beside the data folder, not in it, so they cannot disturb the
    // snapshot.
    const Outcome second = Run("--headless --data-dir " + data + " --script -", "quit\n");
    EXPECT_EQ(second.status, 1);
    // Compared whole, so any further output on standard error fails the test too.
    EXPECT_EQ(second.err, "rhymes: already running with the data folder " + data + "\n");
    EXPECT_EQ(Snapshot(data), before);
    EXPECT_NE(first.Command("prefs").find("{"), std::string::npos);  // the first one is unharmed

    // A killed instance leaves no stale lock.
    EXPECT_TRUE(WIFSIGNALED(first.Kill()));
    const Outcome next = Run("--headless --data-dir " + data + " --script -", "frames 1\nquit\n");
    EXPECT_EQ(next.status, 0) << next.err;
}

// The folder is 0700 and nothing in it is open to the group or others. Returns the
// number of files in it.
size_t ExpectPrivate(const fs::path& folder) {
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        const fs::perms mode = fs::symlink_status(entry.path()).permissions();
        // Masks out the owner's bits: 0600 leaves 0, while 0604 leaves 0004 and fails.
        EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        files += entry.is_regular_file();
    }
    return files;
}

// As an earlier version left it: open to everyone.
void MakePublicFolderWithFile(const fs::path& folder, const std::string& file) {
    fs::create_directories(folder);
    // Set explicitly because the umask may have removed bits when the folder was created.
    fs::permissions(folder, fs::perms::all);
    std::ofstream(folder / file) << "{}";
    fs::permissions(folder / file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

TEST_F(ProcessTest, TheDataFolderAndEveryFileInItArePrivate) {
    const fs::path data = temp.path() / "data";
    MakePublicFolderWithFile(data, "left.json");
    const Outcome run = Run("--headless --data-dir " + data.string() + " --script -", "frames 30\nquit\n");
    // Checked first, since the permissions say little if the run failed early.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GE(ExpectPrivate(data), 3u);  // the lock, the preference store, the analytics log at least
}

TEST_F(ProcessTest, EveryFolderOfTheXdgLayoutIsPrivate) {
    const fs::path base = temp.path();
    // Only the config folder exists beforehand, with open modes; the run has to tighten it and
    // create the other three.
    MakePublicFolderWithFile(base / "config" / "rhymes", "analytics.json");
    const std::string environment =
        "XDG_CONFIG_HOME=" + (base / "config").string() + " XDG_DATA_HOME=" + (base / "data").string() +
        " XDG_CACHE_HOME=" + (base / "cache").string() + " XDG_STATE_HOME=" + (base / "state").string();
    const Outcome run = Run("--headless --script -", "frames 30\nquit\n", environment);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* kind : {"config", "data", "cache", "state"}) {
        SCOPED_TRACE(kind);
        ExpectPrivate(base / kind / "rhymes");
    }
}

TEST_F(ProcessTest, TheBaseFoldersItCreatesArePrivateAndTheOthersKeepTheirModes) {
    const fs::path home = temp.path() / "home";
    fs::create_directories(home / ".config");
    fs::permissions(home / ".config", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    // Unsetting the four variables makes the app derive its folders from HOME, here an almost
    // empty temporary one.
    const Outcome run = Run(
        "--headless --script -", "frames 30\nquit\n",
        "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME HOME=" + home.string());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* made :
         {".local", ".local/share", ".local/share/rhymes", ".cache", ".local/state", ".config/rhymes"}) {
        SCOPED_TRACE(made);
        EXPECT_EQ(fs::status(home / made).permissions(), fs::perms::owner_all);
    }
    // The folder was set to 0755 and must keep that for others: 0755 masked with 0007 is 0005.
    EXPECT_EQ(fs::status(home / ".config").permissions() & fs::perms::others_all,
              fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace
