// Runs the real rhymes binary (headless, or in a window) on a data folder and talks to
// its script driver: either a whole script at once (Run) or one command at a time (Send), each command
// answered by one JSON line. Every run has a real-time budget; a child that overruns it
// is killed, so a hung app fails its test instead of stalling the suite.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path& RhymesBinary();

struct LaunchOptions {
    std::vector<std::string> arguments;              // after [--headless] --data-dir D --script -
    std::map<std::string, std::string> environment;  // added to (or replacing) ours
    std::chrono::seconds budget{60};
    bool headless = true;  // false: in a window on $DISPLAY
};

class AppSession {
public:
    AppSession(const fs::path& dataDir, LaunchOptions options = {});
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    // One command and its answer. A missing answer (the app died, quit, or ran out of
    // time) reads as {"ok":false,"error":...} so that assertions on it fail with a reason.
    Json Send(const std::string& command);

    // Writes the rest of the script, closes the app's input and waits for it to end.
    // Returns the exit status; -1 when the app was killed (out of time or crashed).
    int Finish(const std::string& script = {});

    // Every answer so far, in order.
    const std::vector<Json>& lines() const { return _lines; }
    bool timedOut() const { return _timedOut; }
    pid_t pid() const { return _pid; }
    std::string errors() const;

private:
    void Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    void CloseInput();
    // The next line of the app's output, or nothing at its end or when time ran out.
    std::optional<std::string> ReadLine();
    void KillChild();
    int Reap();

    std::chrono::steady_clock::time_point _deadline;
    std::string _errFile;
    pid_t _pid = -1;
    int _in = -1, _out = -1;
    std::string _buffer;
    std::vector<Json> _lines;
    bool _timedOut = false;
};

struct ScriptRun {
    std::vector<Json> lines;
    int exitCode = -1;
    bool timedOut = false;
    std::string errors;
};

// Runs a whole script and returns every line it printed and the exit status.
ScriptRun RunScript(const fs::path& dataDir, const std::string& script, LaunchOptions options = {});

}  // namespace e2e
