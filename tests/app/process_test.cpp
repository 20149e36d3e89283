// The rhymes binary as a user or a test script meets it: flags, exit codes, a headless
// scripted run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/ReadWholeFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(binary)) GTEST_SKIP() << "build the rhymes target first: " << binary;
    }

    // Every argument here is a fixed string of the test or a temporary path.
    Outcome Run(const std::string& arguments, const std::string& input = "") {
        const fs::path in = temp.path() / "stdin", out = temp.path() / "stdout", err = temp.path() / "stderr";
        std::ofstream(in) << input;
        const std::string command = binary.string() + " " + arguments + " <" + in.string() + " >" +
                                    out.string() + " 2>" + err.string();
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
    const Outcome run = Run("--headless --data-dir " + data + " --script -",
                            "# start-up\nframes 3\nprefs\ndump\nbogus\nquit\nframes 1\n");
    EXPECT_EQ(run.status, 1) << run.err;  // "bogus" failed
    std::vector<nlohmann::json> lines;
    std::istringstream text(run.out);
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[0]["frames"], 3);
    EXPECT_TRUE(lines[1].is_object());
    EXPECT_FALSE(lines[1].contains("cmd"));
    EXPECT_TRUE(lines[2]["tree"]["roots"].is_array());
    EXPECT_EQ(lines[3]["error"], "unknown command");
    EXPECT_EQ(lines[4]["cmd"], "quit");
    EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.sqlite"));
}

}  // namespace
