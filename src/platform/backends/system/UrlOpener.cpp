/*
 * Checks a link, picks its target and hands that to an external program as a child process. Open()
 * first collects finished children, then refuses unacceptable links, and rewrites a store link for
 * the web only when no market handler exists. Whether one exists is asked at most once per opener,
 * by default by running xdg-mime and reading its output through a pipe. Process ids of started
 * openers stay in _children until Reap() finds them finished.
 */
#include "platform/backends/system/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/services/Log.h"

extern char** environ;

namespace backends {

namespace {

constexpr std::string_view kStoreScheme = "market://details?id=";
constexpr std::string_view kStoreWebPage = "https://play.google.com/store/apps/details?id=";
// Lower case; a link's scheme matches in any case.
constexpr std::array<std::string_view, 4> kAllowedSchemes = {"http://", "https://", "market://", "mailto:"};

// Starts `argv` with stdin and stderr on /dev/null and stdout on `stdoutFd` (or
// /dev/null); -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& arguments, int stdoutFd = -1, int closeFd = -1) {
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which outlives the spawn call; posix_spawnp wants
    // non-const pointers but does not write through them.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The duplicate on stdout does not inherit close-on-exec, so it survives the exec even when
    // `stdoutFd` itself was opened with O_CLOEXEC.
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
    pid_t pid = -1;
    int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

bool AskXdgMimeForMarketHandler() {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    pid_t pid = Spawn({"xdg-mime", "query", "default", "x-scheme-handler/market"}, pipeFds[1], pipeFds[0]);
    // The parent must drop its own write end, or read() would never report end of file once the
    // child exits.
    close(pipeFds[1]);
    std::string answer;
    char buffer[256];
    // Stops at end of file, on a read error, or once 4096 bytes or more are held; a failed spawn
    // skips the loop.
    for (ssize_t n; pid > 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0 && answer.size() < 4096;)
        answer.append(buffer, static_cast<size_t>(n));
    // Closed before the wait: a child still writing past the size limit then fails its write
    // instead of blocking on a full pipe, which would leave waitpid stuck.
    close(pipeFds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    // Output that is empty or only white space, such as a lone newline, means no handler is
    // registered.
    return std::any_of(answer.begin(), answer.end(),
                       [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // Only `text` is lowered, so `prefix` must already be lower case. The length test comes first
    // because std::equal reads as many characters from `text` as the prefix has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Links reach the opener from the downloaded catalogues and push messages as well as
// from the app itself; whatever a caller forgets, nothing but a web, store or mail page
// is ever opened: never a local file, a script or another program.
bool Acceptable(std::string_view url) {
    const bool allowedScheme = std::any_of(kAllowedSchemes.begin(), kAllowedSchemes.end(), [&](auto scheme) {
        return StartsWithNoCase(url, scheme) && url.size() > scheme.size();
    });
    return allowedScheme && std::none_of(url.begin(), url.end(),
                                         [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string StoreLinkForWeb(const std::string& url) {
    // rfind with position 0 matches only at the very start, so the scheme appearing later in a
    // link changes nothing.
    if (url.rfind(kStoreScheme, 0) != 0) return url;
    return std::string(kStoreWebPage) + url.substr(kStoreScheme.size());
}

UrlOpener::UrlOpener(std::string program, std::function<bool()> marketHandled)
    : _program(std::move(program)),
      _marketQuery(marketHandled ? std::move(marketHandled)
                                 : std::function<bool()>(AskXdgMimeForMarketHandler)) {}

// Collects what has finished but does not wait for openers that are still running.
UrlOpener::~UrlOpener() { Reap(); }

bool UrlOpener::Open(const std::string& url) {
    Reap();
    if (!Acceptable(url)) {
        services::Log::Error("open URL refused: only web, store and mail links are opened");
        return false;
    }
    // The order of the tests matters: MarketHandled() may start a process and wait for it, so it
    // is reached only for store links.
    std::string target = url.rfind(kStoreScheme, 0) == 0 && !MarketHandled() ? StoreLinkForWeb(url) : url;
    pid_t pid = Spawn({_program, target});
    if (pid < 0) {
        services::Log::Error("open URL: " + _program + " could not be started");
        return false;
    }
    _children.push_back(pid);
    return true;
}

bool UrlOpener::MarketHandled() {
    if (!_marketHandled) _marketHandled = _marketQuery();
    return *_marketHandled;
}

void UrlOpener::Reap() {
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once it is collected and -1 on
    // an error; the last two both drop the entry.
    std::erase_if(_children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace backends
