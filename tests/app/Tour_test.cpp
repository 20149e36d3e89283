// A plain `rhymes` run on a machine without a display: instead of stopping, it tours the
// app headless and leaves one screenshot per step in the folder it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/services/Language.h"
#include "support/ReadWholeFile.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG's header chunk; {0, 0} when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
    const std::string bytes = support::ReadWholeFile(file);
    static const std::string SIGNATURE("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 33 || bytes.compare(0, 8, SIGNATURE) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto big = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {big(16), big(20)};
}

class TourTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(binary)) GTEST_SKIP() << "build the rhymes target first: " << binary;
    }

    // Runs the binary as a user would, with no flags beyond `arguments`, in an environment
    // that names no display; temporary folders go under the test's own folder.
    int RunWithoutDisplay(const std::string& arguments = "") {
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + temp.path().string() +
            " XDG_DATA_HOME=" + (temp.path() / "user-data").string() + " " + binary.string() + " " +
            arguments + " </dev/null >" + out.string() + " 2>" + err.string();
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::istringstream text(support::ReadWholeFile(out));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    const fs::path binary = fs::path(RHYMES_BINARY_DIR) / "rhymes";
    support::TempFolder temp;
    const fs::path out = temp.path() / "stdout", err = temp.path() / "stderr";
};

TEST_F(TourTest, WithoutADisplayThePlainRunToursTheAppAndLeavesAScreenshotPerStep) {
    ASSERT_EQ(RunWithoutDisplay(), 0) << support::ReadWholeFile(out) << support::ReadWholeFile(err);

    fs::path folder;
    std::vector<std::string> steps, shots;
    const std::regex step(R"(^(\d+)\. (.+) \(screenshot (\d\d-[a-z-]+(-\d+x\d+|-[a-z]{2})?\.png)\)$)");
    for (const std::string& line : Lines()) {
        std::smatch match;
        if (line.starts_with("Screenshots: ")) folder = line.substr(13);
        if (std::regex_match(line, match, step)) {
            EXPECT_EQ(std::stoi(match[1]), static_cast<int>(steps.size()) + 1) << line;
            steps.push_back(match[2]);
            shots.push_back(match[3]);
        }
    }
    ASSERT_FALSE(folder.empty()) << support::ReadWholeFile(out);
    EXPECT_EQ(folder.parent_path(), temp.path());
    EXPECT_TRUE(folder.filename().string().starts_with("rhymes-tour-")) << folder;

    // Start, download, play, pause, the warning before a break, close, gate, a wrong try,
    // settings, switch; then the grid, the paused player and the gate again in a 4:3 and
    // a portrait window, the portrait one ending on the break; then, in the smallest
    // window, the gate and the Grown-ups tab; then the grid, the player, the gate and the
    // Grown-ups tab in Arabic and in Hindi. Each step says what it did.
    ASSERT_EQ(steps.size(), 37u) << support::ReadWholeFile(out);
    EXPECT_NE(steps[0].find("8 rhymes"), std::string::npos) << steps[0];
    EXPECT_NE(steps[1].find("Tapped Twinkle Twinkle Little Star"), std::string::npos) << steps[1];
    EXPECT_NE(steps[2].find("playing"), std::string::npos) << steps[2];
    EXPECT_NE(steps[3].find("play sign"), std::string::npos) << steps[3];
    EXPECT_NE(steps[4].find("Nearly time for a break"), std::string::npos) << steps[4];
    EXPECT_NE(steps[5].find("player closed"), std::string::npos) << steps[5];
    std::smatch words;
    ASSERT_TRUE(
        std::regex_search(steps[6], words, std::regex(R"re("[A-Z][a-z]+ [A-Z][a-z]+ [A-Z][a-z]+")re")))
        << steps[6];
    EXPECT_NE(steps[7].find("Try again"), std::string::npos) << steps[7];
    EXPECT_NE(steps[8].find("settings opened"), std::string::npos) << steps[8];
    EXPECT_NE(steps[9].find("Music switch off"), std::string::npos) << steps[9];
    EXPECT_NE(steps[10].find("3 rows"), std::string::npos) << steps[10];
    EXPECT_NE(steps[14].find("4 rows"), std::string::npos) << steps[14];

    EXPECT_NE(steps[18].find("Time for a break!"), std::string::npos) << steps[18];
    EXPECT_NE(steps[22].find("Grown-ups tab"), std::string::npos) << steps[22];
    // The gate's words in each language's own letters (their first UTF-8 bytes: Arabic,
    // then Devanagari), and the pass through it to the end.
    for (const auto& [first, letter] : {std::pair{23, "\xD8"}, std::pair{30, "\xE0\xA4"}}) {
        EXPECT_NE(steps[first + 3].find("parental gate asks"), std::string::npos) << steps[first + 3];
        EXPECT_NE(steps[first + 3].find(letter), std::string::npos) << steps[first + 3];
        EXPECT_NE(steps[first + 4].find("Try again"), std::string::npos) << steps[first + 4];
        EXPECT_NE(steps[first + 6].find("Grown-ups tab"), std::string::npos) << steps[first + 6];
    }
    EXPECT_TRUE(shots[23].ends_with("-ar.png") && shots[36].ends_with("-hi.png"))
        << shots[23] << " " << shots[36];

    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, shots);
    for (const std::string& shot : shots) {
        const auto [width, height] = PngSize(folder / shot);
        const bool square = shot.ends_with("-800x600.png"), tall = shot.ends_with("-800x1280.png");
        const bool small = shot.ends_with("-640x480.png");
        EXPECT_EQ(width, square || tall ? 800u : small ? 640u : 1280u) << shot;
        EXPECT_EQ(height, square ? 600u : tall ? 1280u : small ? 480u : 720u) << shot;
    }

    // The user's data folder was never made; the tour's own is gone again.
    EXPECT_FALSE(fs::exists(temp.path() / "user-data"));
    for (const auto& entry : fs::directory_iterator(temp.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("rhymes-tour-data-")) << entry.path();
}

TEST_F(TourTest, AGivenDataFolderIsUsedAndKeptWithItsLanguageWhileEachPassShowsItsOwn) {
    const fs::path data = temp.path() / "chosen";
    const auto storedLanguage = [&] {
        auto store = backends::SqlitePreferenceStore::Open(data);
        return store ? (*store)->GetString(services::Language::PREFERENCE_KEY) : "no store";
    };
    {
        fs::create_directories(data);
        auto store = backends::SqlitePreferenceStore::Open(data);
        ASSERT_TRUE(store);
        (*store)->SetString(services::Language::PREFERENCE_KEY, "fr");
        (*store)->Save();
    }
    ASSERT_EQ(RunWithoutDisplay("--data-dir " + data.string()), 0)
        << support::ReadWholeFile(out) << support::ReadWholeFile(err);
    // The first passes follow the grown-up's French; the Arabic and Hindi ones show their own
    // words at the gate, and the stored choice is French still.
    std::vector<std::string> gates;
    for (const std::string& line : Lines())
        if (line.find("parental gate asks") != std::string::npos) gates.push_back(line);
    ASSERT_GE(gates.size(), 3u) << support::ReadWholeFile(out);
    EXPECT_TRUE(std::regex_search(gates[0], std::regex("Un|Deux|Trois|Quatre|Cinq|Sept|Huit|Neuf")))
        << gates[0];
    EXPECT_NE(gates[gates.size() - 2].find("\xD8"), std::string::npos) << gates[gates.size() - 2];
    EXPECT_NE(gates.back().find("\xE0\xA4"), std::string::npos) << gates.back();
    EXPECT_EQ(storedLanguage(), "fr");
    // The downloaded rhyme stays in the given folder.
    bool video = false;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        video = video || entry.path().extension() == ".webm" || entry.path().extension() == ".mp4";
    EXPECT_TRUE(video);
}

TEST_F(TourTest, AScriptedRunStaysAScriptRun) {
    // Asking for a script run means the script, display or not.
    ASSERT_EQ(RunWithoutDisplay("--headless --data-dir " + (temp.path() / "d").string() + " --script -"), 0)
        << support::ReadWholeFile(err);
    EXPECT_EQ(support::ReadWholeFile(out).find("Screenshots:"), std::string::npos);
}

}  // namespace
