/*
 * Checks which config, data, cache and state folders follow from the environment, and how files of
 * an older single data folder are moved into them. The environment is a map handed in as a
 * function, so the real one plays no part. The migration tests work in a temporary folder: they
 * write old files, run the move on a copy of the wanted folders, then check both the disk and that
 * copy, because the move changes it when a kind of file has to stay behind.
 */
#include "app/AppFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "app/LayoutMigration.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Stands in for getenv: a missing name gives null, while an empty value stays an empty text. The
// function owns the map, and the pointers it returns lead into it, so they are good only while the
// function lives.
app::GetEnvironment Environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

TEST(AppFoldersTest, XdgVariablesWinWhenAbsoluteAndTheHomeDefaultsStandIn) {
    const struct {
        std::map<std::string, std::string> environment;
        app::AppFolders expected;
    } cases[] = {
        {{{"HOME", "/home/ann"}},
         {"/home/ann/.config/rhymes", "/home/ann/.local/share/rhymes", "/home/ann/.cache/rhymes",
          "/home/ann/.local/state/rhymes"}},
        {{{"HOME", "/home/ann"},
          {"XDG_CONFIG_HOME", "/x/config"},
          {"XDG_DATA_HOME", "/x/data"},
          {"XDG_CACHE_HOME", "/x/cache"},
          {"XDG_STATE_HOME", "/x/state"}},
         {"/x/config/rhymes", "/x/data/rhymes", "/x/cache/rhymes", "/x/state/rhymes"}},
        // Relative and empty values are ignored, as the base directory rules say.
        {{{"HOME", "/home/ann"},
          {"XDG_CONFIG_HOME", "relative"},
          {"XDG_DATA_HOME", ""},
          {"XDG_CACHE_HOME", "./cache"},
          {"XDG_STATE_HOME", "/s"}},
         {"/home/ann/.config/rhymes", "/home/ann/.local/share/rhymes", "/home/ann/.cache/rhymes",
          "/s/rhymes"}},
        // Without HOME only absolute variables help.
        {{{"XDG_CONFIG_HOME", "/c"},
          {"XDG_DATA_HOME", "/d"},
          {"XDG_CACHE_HOME", "/k"},
          {"XDG_STATE_HOME", "/s"}},
         {"/c/rhymes", "/d/rhymes", "/k/rhymes", "/s/rhymes"}},
    };
    // In the third case, for example, "relative" is passed over for /home/ann/.config/rhymes,
    // while the absolute /s gives /s/rhymes.
    for (const auto& c : cases) {
        const auto folders = app::XdgFolders(Environment(c.environment));
        ASSERT_TRUE(folders);
        EXPECT_EQ(folders->config, c.expected.config);
        EXPECT_EQ(folders->data, c.expected.data);
        EXPECT_EQ(folders->cache, c.expected.cache);
        EXPECT_EQ(folders->state, c.expected.state);
    }
    // Without HOME the other three folders have no place, so there is no result at all rather than
    // a partial one.
    EXPECT_FALSE(app::XdgFolders(Environment({{"XDG_DATA_HOME", "/d"}})));
}

class LayoutMigrationTest : public ::testing::Test {
protected:
    // Only the data folder exists at the start; the move has to create the others when it needs
    // them.
    void SetUp() override {
        folders = {root() / "config", root() / "data", root() / "cache", root() / "state"};
        fs::create_directories(folders.data);
    }
    fs::path root() const { return temp.path(); }
    // Creates the parent folders first, so names with slashes work, and replaces the text of an
    // existing file.
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A missing file reads as an empty text, so a match with a non-empty text also proves that the
    // file exists.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A data folder as the app wrote it before each kind of file had its own folder.
    void WriteOldLayout() {
        // Each file holds its own relative name, so a file that ends up under the wrong name shows
        // in its text.
        for (const char* name : {"push.json", "analytics.json", "promo.json", "remote_settings.json",
                                 "prefs.sqlite", "promo/App_thumbnail.png", "analytics/events.jsonl",
                                 "analytics/outbox.jsonl", "PlayLocalFolder/a/a.webm"})
            Write(folders.data / name, name);
    }

    support::TempFolder temp;
    app::AppFolders folders;
};

TEST_F(LayoutMigrationTest, EveryFileMovesOnceToItsKindsFolderAndNothingIsLost) {
    WriteOldLayout();
    // The move may change the folders it is given, so it gets a copy and the originals stay as the
    // yardstick.
    app::AppFolders used = folders;
    app::MoveToSeparateFolders(used);
    EXPECT_EQ(used.config, folders.config);
    EXPECT_EQ(used.cache, folders.cache);
    EXPECT_EQ(used.state, folders.state);
    // Two files go to config, three to cache and two to state; the preferences and the videos stay
    // in data.
    const std::map<fs::path, std::string> expected = {
        {folders.config / "push.json", "push.json"},
        {folders.config / "analytics.json", "analytics.json"},
        {folders.cache / "promo.json", "promo.json"},
        {folders.cache / "remote_settings.json", "remote_settings.json"},
        {folders.cache / "promo/App_thumbnail.png", "promo/App_thumbnail.png"},
        {folders.state / "analytics/events.jsonl", "analytics/events.jsonl"},
        {folders.state / "analytics/outbox.jsonl", "analytics/outbox.jsonl"},
        {folders.data / "prefs.sqlite", "prefs.sqlite"},
        {folders.data / "PlayLocalFolder/a/a.webm", "PlayLocalFolder/a/a.webm"},
    };
    // Counts files under the whole root. Nine in total, with each expected one found below, means
    // that no copy was left behind and no extra file was made.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root()))
        if (entry.is_regular_file()) ++files;
    EXPECT_EQ(files, expected.size());
    for (const auto& [file, text] : expected) EXPECT_EQ(Read(file), text) << file;

    // A second start finds nothing left to move and changes nothing.
    Write(folders.config / "push.json", "edited");
    app::MoveToSeparateFolders(used);
    EXPECT_EQ(Read(folders.config / "push.json"), "edited");
    EXPECT_FALSE(fs::exists(folders.data / "push.json"));
}

// When both places hold the file, both copies keep their text and the new folder stays in use.
TEST_F(LayoutMigrationTest, AFileAlreadyInTheNewPlaceIsNeverReplaced) {
    Write(folders.data / "push.json", "old");
    Write(folders.config / "push.json", "new");
    app::AppFolders used = folders;
    app::MoveToSeparateFolders(used);
    EXPECT_EQ(used.config, folders.config);
    EXPECT_EQ(Read(folders.config / "push.json"), "new");
    EXPECT_EQ(Read(folders.data / "push.json"), "old");
}

TEST_F(LayoutMigrationTest, AKindThatCannotMoveStaysInTheDataFolderAndIsStillUsed) {
    WriteOldLayout();
    // A plain file at this path keeps the cache folder from being created, which makes this one
    // kind fail.
    Write(folders.cache, "a file where the cache folder should be");
    app::AppFolders used = folders;
    app::MoveToSeparateFolders(used);
    // The kind falls back as a whole: the folder in use points to data, and all its files are
    // still there to be found.
    EXPECT_EQ(used.cache, folders.data);
    for (const char* name : {"promo.json", "remote_settings.json", "promo/App_thumbnail.png"})
        EXPECT_EQ(Read(folders.data / name), name);
    // The other kinds moved as usual.
    EXPECT_EQ(used.config, folders.config);
    EXPECT_EQ(Read(folders.config / "push.json"), "push.json");
}

TEST_F(LayoutMigrationTest, ALinkStaysWhereItIsAndItsTargetIsNotCarriedAlong) {
    WriteOldLayout();
    const fs::path decoy = root() / "decoy";
    Write(decoy / "events.jsonl", "not the app's");
    // One link replaces a folder and the other a single file, so both forms are covered.
    fs::remove_all(folders.data / "analytics");
    fs::create_symlink(decoy, folders.data / "analytics");
    fs::remove(folders.data / "promo.json");
    fs::create_symlink(decoy / "events.jsonl", folders.data / "promo.json");
    support::LogCapture log;
    app::AppFolders used = folders;
    app::MoveToSeparateFolders(used);

    // A link left behind does not count as a failed move, so the new folders are used all the
    // same.
    EXPECT_EQ(used.state, folders.state);
    EXPECT_EQ(used.cache, folders.cache);
    EXPECT_TRUE(fs::is_symlink(folders.data / "analytics"));
    EXPECT_TRUE(fs::is_symlink(folders.data / "promo.json"));
    // symlink_status looks at the link itself; a plain exists follows it and would miss a moved
    // link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders.state / "analytics")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders.cache / "promo.json")));
    EXPECT_EQ(Read(folders.cache / "remote_settings.json"), "remote_settings.json");  // the rest moved
    EXPECT_EQ(Read(decoy / "events.jsonl"), "not the app's");
    std::size_t told = 0;
    // Each matching line adds 1, so the total of 2 is one message for each link.
    for (const std::string& line : log.lines()) told += line.find("symbolic link") != std::string::npos;
    EXPECT_EQ(told, 2u);
}

TEST_F(LayoutMigrationTest, OneFolderForEverythingMovesNothing) {
    WriteOldLayout();
    app::AppFolders single = app::SingleFolder(folders.data);
    app::MoveToSeparateFolders(single);
    EXPECT_EQ(Read(folders.data / "push.json"), "push.json");
    // The config folder was not even created, since nothing had to go there.
    EXPECT_FALSE(fs::exists(folders.config));
}

}  // namespace
