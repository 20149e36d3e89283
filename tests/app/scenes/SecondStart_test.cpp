// A second start on a data folder already in use is refused before it opens a window: no
// window appears on the display, even for a moment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ShownPixels.h"
#include "app/FolderClaim.h"
#include "support/ReadWholeFile.h"
#include "support/TempFolder.h"
#include "support/WindowedChild.h"
#include "support/XvfbServer.h"

namespace {

namespace fs = std::filesystem;

TEST(SecondStartTest, ARefusedStartOpensNoWindow) {
    if (!support::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const support::XvfbServer server(640, 360);
    ASSERT_FALSE(server.display().empty()) << server.error();
    support::TempFolder temp;
    const fs::path data = temp.path() / "data", err = temp.path() / "stderr";
    std::ofstream(temp.path() / "script") << "frames 2\nquit\n";
    // Every word is the test's own: the binary, a display number and temporary paths.
    const auto start = [&] {
        const std::string command =
            "DISPLAY=" + server.display() + " ASAN_OPTIONS='" + support::WithoutLeakCheck() + "' " +
            (fs::path(RHYMES_BINARY_DIR) / "rhymes").string() + " --data-dir " + data.string() +
            " --script " + (temp.path() / "script").string() + " >/dev/null 2>" + err.string();
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };

    {
        testing_x11::WindowsMade free(server.display());
        ASSERT_EQ(start(), 0) << support::ReadWholeFile(err);
        EXPECT_GT(free.Count(), 0) << "a start on a free folder made no window to see";
    }

    const auto first = app::FolderClaim::Claim(data);
    ASSERT_TRUE(first) << first.error().message;
    testing_x11::WindowsMade taken(server.display());
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(support::ReadWholeFile(err),
              "rhymes: already running with the data folder " + data.string() + "\n");
    EXPECT_EQ(taken.Count(), 0);
}

}  // namespace
