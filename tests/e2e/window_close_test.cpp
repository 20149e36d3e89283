// The app in a real window on an X server of the test's own, closed as a window manager
// closes a window (the title bar's button, Alt+F4: a WM_DELETE_WINDOW message). Closing
// asks a grown-up like the Quit button; more closes while that is asked add nothing. The
// signals a session or a user's Ctrl+C send still end the app at once, cleanly.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

#include "E2eTest.h"
#include "SceneQueries.h"
#include "WindowManager.h"
#include "support/WindowedChild.h"

extern char** environ;

namespace e2e {
namespace {

class WindowCloseTest : public WindowE2eTest {
protected:
    // Sends the close once the window is there; false when it never came.
    bool Close(pid_t pid) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!AskWindowToClose(server->display(), pid)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

TEST_F(WindowCloseTest, ClosingTheWindowAsksOnceBehindTheGate) {
    AppSession app(data(), {.arguments = {}, .environment = Environment(), .headless = false});
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    ASSERT_TRUE(Close(app.pid()));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GATE); })) << "the close did not ask";
    EXPECT_FALSE(IsActive(app, GENERIC)) << "the quit question skipped the gate";
    const Json gate = Fields(app, GATE, "ui::dialogs::ParentalDialog");
    ASSERT_TRUE(Close(app.pid()));
    ASSERT_TRUE(app.Send("wait 0.5").value("ok", false)) << "a second close ended the app";
    EXPECT_EQ(Fields(app, GATE, "ui::dialogs::ParentalDialog"), gate) << "the gate was asked again";

    ASSERT_NO_FATAL_FAILURE(PassGate(app));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); }));
    EXPECT_EQ(Fields(app, GENERIC, "ui::dialogs::GenericDialog").value("head", ""), "Quit?");
    ASSERT_TRUE(Close(app.pid()));
    ASSERT_TRUE(app.Send("wait 0.5").value("ok", false)) << "a close at the question ended the app";
    EXPECT_TRUE(IsActive(app, GENERIC));
    EXPECT_FALSE(IsActive(app, GATE));

    const std::string yes = ButtonLabelled(app, GENERIC, "Yes");
    ASSERT_FALSE(yes.empty());
    ASSERT_TRUE(app.Send("tap " + yes).value("ok", false));
    EXPECT_FALSE(app.Send("wait 1").value("ok", false)) << "\"Yes\" did not end the app";
    EXPECT_NE(app.Finish(), -1) << app.errors();
    EXPECT_FALSE(app.timedOut());
}

// Outside a script the app runs its own frame loop, which a signal must end at once.
TEST_F(WindowCloseTest, TermAndInterruptEndTheAppAtOnceButAClosedWindowDoesNot) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string binary = RhymesBinary().string(), folder = data().string();
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
            if (std::string_view(*entry).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*entry);
        for (const auto& [name, value] : Environment()) env.push_back(name + "=" + value);
        env.push_back("ASAN_OPTIONS=" + support::WithoutLeakCheck());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const char* argv[] = {binary.c_str(), "--data-dir", folder.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (folder + ".stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);

        const auto ended = [&](std::chrono::seconds within) -> std::optional<int> {
            const auto deadline = std::chrono::steady_clock::now() + within;
            for (;;) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) return status;
                if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        };
        ASSERT_TRUE(Close(pid));
        EXPECT_FALSE(ended(std::chrono::seconds(1))) << "the closed window ended the app";
        ::kill(pid, signal);
        const std::optional<int> status = ended(std::chrono::seconds(30));
        if (!status) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
        ASSERT_TRUE(status) << "the signal did not end the app";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    }
}

}  // namespace
}  // namespace e2e
