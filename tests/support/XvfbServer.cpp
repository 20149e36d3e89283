/*
 * Spawns Xvfb with a pipe as its standard output and waits on that pipe for the display number,
 * which becomes the ":N" that clients connect to. A failure on the way leaves the display name
 * empty and puts the reason, with the server's log, into the error text. The process id is kept
 * after a failed wait too, so the destructor still ends and reaps a server that started but never
 * gave a number.
 */
#include "support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace support {
namespace {

constexpr const char* PROGRAM = "Xvfb";

}  // namespace

bool XvfbServer::Installed() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((std::filesystem::path(folder) / PROGRAM).c_str(), X_OK) == 0)
            return true;
    return false;
}

XvfbServer::XvfbServer(int width, int height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Fail("no pipe for the display number");
        return;
    }
    const std::string log = (_folder.path() / "xvfb.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends are close-on-exec; the copy made here is not, so the child keeps the write
    // end as its standard output and nothing else of the pipe.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Its own display number, written to standard output once clients are taken; no TCP;
    // no reset of the server between one client and the next (SDL probes the display first).
    std::vector<std::string> arguments = {
        PROGRAM,     "-displayfd", "1",
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    // The pointers lead into the strings of `arguments`, which must stay unchanged until the spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&_pid, PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end: otherwise an Xvfb that dies early would give no end of
    // file, and the loop below would run to its deadline.
    close(fds[1]);
    if (spawned != 0) {
        _pid = -1;
        close(fds[0]);
        Fail("cannot start Xvfb");
        return;
    }
    // The number ends with a newline; Xvfb closes its end only when it exits.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pollfd readable{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // Waits at most a second at a time, so that the deadline is looked at again even if
        // nothing arrives.
        if (poll(&readable, 1, 1000) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, size_t(got));
    }
    close(fds[0]);
    const size_t end = number.find('\n');
    const std::string digits = end == std::string::npos ? "" : number.substr(0, end);
    // A number without its newline may be cut short ("1" of "12"), so it counts as none; "99" and
    // a newline give ":99".
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
        Fail("Xvfb gave no display number");
        return;
    }
    _display = ":" + digits;
}

XvfbServer::~XvfbServer() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
}

void XvfbServer::Fail(const std::string& why) {
    std::ifstream log(_folder.path() / "xvfb.log");
    std::ostringstream text;
    text << log.rdbuf();
    _error = why + (text.str().empty() ? "" : ": " + text.str());
}

}  // namespace support
