/*
 * Runs helper programs as child processes and learns from their standard output where they listen.
 * SpawnAndRead starts a program and collects its text, and Field picks the port or state folder
 * out of it. FaultServer keeps its child's pid and ends it with a signal, while NginxServer starts
 * and stops through a script. Failures are reported as GoogleTest failures rather than exceptions,
 * so the test goes on.
 */
#include "support/TestServers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <vector>

extern char** environ;

namespace support {
namespace {

const std::string TESTSERVERS_BIN = std::string(RHYMES_BINARY_DIR) + "/tools/testservers";
const std::string TESTSERVERS_SRC = std::string(RHYMES_SOURCE_DIR) + "/tools/testservers";

// Starts `args` with stdout on a pipe and reads it until the child closes it, or, when
// `untilLine` is set, until a line starting with it has arrived. Gives up after 20 s.
std::string SpawnAndRead(const std::vector<std::string>& args, pid_t& pid, std::string_view untilLine) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except for the copy that adddup2 places on
    // its stdout.
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to be closed, or read would never report the end of the output.
    close(fds[1]);
    if (spawned != 0) {
        pid = -1;
        close(fds[0]);
        return {};
    }
    std::string out;
    pollfd waitFor{fds[0], POLLIN, 0};
    while (poll(&waitFor, 1, 20000) > 0) {
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // Waiting for the final newline avoids taking half a number, such as "PORT 80" when "PORT
        // 8080" is on its way.
        if (!untilLine.empty() && out.find(untilLine) != std::string::npos && out.back() == '\n') break;
    }
    close(fds[0]);
    return out;
}

// Reads the output as pairs of words and returns the value of the first matching key: "PORT 8080"
// gives "8080" for PORT. Without a match the result is empty.
std::string Field(const std::string& out, const std::string& name) {
    std::istringstream lines(out);
    std::string key, value;
    while (lines >> key >> value)
        if (key == name) return value;
    return {};
}

}  // namespace

// The alphabet repeated: offsets 0 and 26 give 'a', offset 27 gives 'b'.
char FaultServerByte(std::size_t offset) { return static_cast<char>('a' + offset % 26); }

FaultServer::FaultServer(const std::filesystem::path& root) {
    std::vector<std::string> args{TESTSERVERS_BIN + "/rhymes_faultserver"};
    if (!root.empty()) args.insert(args.end(), {"--root", root.string()});
    // The server keeps running, so reading stops at its PORT line instead of at the end of the
    // output.
    const std::string out = SpawnAndRead(args, _pid, "PORT ");
    const std::string port = Field(out, "PORT");
    if (!port.empty()) _port = std::stoi(port);
    if (_port <= 0) ADD_FAILURE() << "the fault server did not start: " << args[0];
}

FaultServer::~FaultServer() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
}

std::string FaultServer::Url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(pathAndQuery);
}

NginxServer::NginxServer(const std::filesystem::path& root) {
    pid_t pid = -1;
    const std::string out =
        SpawnAndRead({"/bin/bash", TESTSERVERS_SRC + "/nginx-serve.sh", "start", root.string()}, pid, "");
    // The start script is reaped here. What the destructor needs later is the folder from its DIR
    // line, which it hands to the "stop" command.
    if (pid > 0) waitpid(pid, nullptr, 0);
    _stateDir = Field(out, "DIR");
    const std::string port = Field(out, "PORT");
    if (!port.empty()) _port = std::stoi(port);
    if (_port <= 0) ADD_FAILURE() << "nginx did not start: " << out;
}

NginxServer::~NginxServer() {
    if (_stateDir.empty()) return;
    pid_t pid = -1;
    SpawnAndRead({"/bin/bash", TESTSERVERS_SRC + "/nginx-serve.sh", "stop", _stateDir}, pid, "");
    if (pid > 0) waitpid(pid, nullptr, 0);
}

std::string NginxServer::Url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(pathAndQuery);
}

void GzipBeside(const std::filesystem::path& file) {
    pid_t pid = -1;
    SpawnAndRead({"/usr/bin/gzip", "-k", "-f", "-9", file.string()}, pid, "");
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    // WEXITSTATUS is meaningful only after WIFEXITED, hence the order of the checks.
    if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "gzip failed on " << file;
}

}  // namespace support
