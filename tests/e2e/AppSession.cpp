/*
 * Starts the app as a child process with pipes on its standard input and output and its standard
 * error in a file, then trades command lines for JSON lines. The constructor fixes one deadline
 * shared by all later reads, so time spent on one command is gone for the next. Send writes a line
 * and blocks in ReadLine, which keeps surplus bytes in _buffer for the following call. Finish
 * closes the input, drains the output to its end and only then reaps the child; RunScript wraps
 * that whole sequence.
 */
#include "AppSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/ReadWholeFile.h"
#include "support/WindowedChild.h"

extern char** environ;

namespace e2e {

namespace {

Json Failure(std::string error) { return {{"ok", false}, {"error", std::move(error)}}; }

// Names set in `extra` are dropped from the inherited entries first, so the child never sees one
// of them twice with different values.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string item = *entry;
        // An entry without '=' makes find return npos, and the whole entry then counts as the
        // name.
        const std::string name = item.substr(0, item.find('='));
        // The developer's own broker settings and language must not leak into a test run.
        if (name.rfind("RHYMES_PUSH_", 0) == 0 || name.rfind("LC_", 0) == 0 || name == "LANG" ||
            name == "LANGUAGE" || extra.count(name))
            continue;
        env.push_back(item);
    }
    // English unless a test asks for another language, as on a machine with only C.UTF-8.
    if (!extra.count("LC_ALL")) env.push_back("LC_ALL=C.UTF-8");
    for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
    return env;
}

}  // namespace

const fs::path& RhymesBinary() {
    static const fs::path binary = fs::path(RHYMES_BINARY_DIR) / "rhymes";
    return binary;
}

// The budget runs from before the launch, so startup counts against it. A data folder /tmp/t/data
// puts the errors in /tmp/t/data.stderr, beside the folder and not among the app's own files.
AppSession::AppSession(const fs::path& dataDir, LaunchOptions options)
    : _deadline(std::chrono::steady_clock::now() + options.budget), _errFile(dataDir.string() + ".stderr") {
    ::signal(SIGPIPE, SIG_IGN);  // a child that died must fail the test, not kill it
    std::vector<std::string> argv = {RhymesBinary().string(), "--data-dir", dataDir.string(), "--script",
                                     "-"};
    if (options.headless) argv.insert(argv.begin() + 1, "--headless");
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    if (!options.headless) options.environment["ASAN_OPTIONS"] = support::WithoutLeakCheck();
    Spawn(argv, ChildEnvironment(options.environment));
}

AppSession::~AppSession() {
    // _pid is positive only while a child is still to be reaped, so a session dropped without
    // Finish leaves neither a running app nor a zombie.
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    CloseInput();
    if (_out >= 0) ::close(_out);
}

Json AppSession::Send(const std::string& command) {
    const std::string line = command + "\n";
    // With SIGPIPE ignored, writing to a dead child returns -1 and ends up here; after Finish, _in
    // is already -1.
    if (_in < 0 || ::write(_in, line.data(), line.size()) != ssize_t(line.size()))
        return Failure("cannot send '" + command + "'");
    std::optional<std::string> answer = ReadLine();
    if (!answer)
        return Failure(_timedOut ? "timed out at '" + command + "'" : "no answer to '" + command + "'");
    // The false makes a bad line a discarded value instead of an exception. Only parsed answers
    // reach _lines; failures made up here do not.
    Json parsed = Json::parse(*answer, nullptr, false);
    if (parsed.is_discarded()) return Failure("not JSON: " + *answer);
    _lines.push_back(parsed);
    return parsed;
}

int AppSession::Finish(const std::string& script) {
    if (_in >= 0 && !script.empty()) (void)!::write(_in, script.data(), script.size());
    CloseInput();
    // Output is drained before waiting, because a child blocked on a full pipe would never exit.
    while (std::optional<std::string> line = ReadLine()) {
        Json parsed = Json::parse(*line, nullptr, false);
        if (!parsed.is_discarded()) _lines.push_back(parsed);
    }
    return Reap();
}

std::string AppSession::errors() const { return support::ReadWholeFile(_errFile); }

void AppSession::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int toChild[2], fromChild[2];
    // O_CLOEXEC closes the original descriptors at exec, while the dup2 copies on 0 and 1 stay
    // open. Otherwise the child would hold the write end of its own input and never see it end.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // O_TRUNC starts the file anew, so a second session on the same folder replaces the errors of
    // the first.
    posix_spawn_file_actions_addopen(&actions, 2, _errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) _pid = -1;
    // The parent then gives up its copies of the child's ends: while it held fromChild[1], reading
    // _out would never report the end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    _in = toChild[1];
    _out = fromChild[0];
}

void AppSession::CloseInput() {
    if (_in >= 0) ::close(_in);
    _in = -1;
}

std::optional<std::string> AppSession::ReadLine() {
    for (;;) {
        // The buffer comes first, so lines already received are handed out even after the deadline
        // or the end of output.
        if (const size_t end = _buffer.find('\n'); end != std::string::npos) {
            std::string line = _buffer.substr(0, end);
            _buffer.erase(0, end + 1);
            return line;
        }
        if (_out < 0) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            _deadline - std::chrono::steady_clock::now());
        pollfd ready{_out, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0) {
            _timedOut = true;
            KillChild();
            return std::nullopt;
        }
        char chunk[65536];
        const ssize_t got = ::read(_out, chunk, sizeof chunk);
        // Zero means the child closed its output. _timedOut stays false, which lets Send tell a
        // dead app from a slow one.
        if (got <= 0) {
            ::close(_out);
            _out = -1;
            continue;
        }
        _buffer.append(chunk, size_t(got));
    }
}

// Only signals; _pid is kept so that Reap or the destructor can still collect the child.
void AppSession::KillChild() {
    if (_pid > 0) ::kill(_pid, SIGKILL);
}

int AppSession::Reap() {
    if (_pid <= 0) return -1;
    int status = 0;
    // Output ended, so the app is exiting; give it the rest of the budget to do so.
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > _deadline) {
            _timedOut = true;
            KillChild();
        }
        ::usleep(10000);
    }
    // The system may reuse a reaped number, so it must not be signalled again. A second Finish
    // therefore returns -1.
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScriptRun RunScript(const fs::path& dataDir, const std::string& script, LaunchOptions options) {
    AppSession app(dataDir, std::move(options));
    ScriptRun run;
    // Finish has to come first: the lines, the timeout flag and the errors are complete only once
    // the child has ended.
    run.exitCode = app.Finish(script);
    run.lines = app.lines();
    run.timedOut = app.timedOut();
    run.errors = app.errors();
    return run;
}

}  // namespace e2e
