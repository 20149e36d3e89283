// The play history's file: rows survive a reopen, a damaged file or a foreign "plays"
// table is set aside and the history starts empty, and outside text is stored as text.
#include "platform/backends/sqlite/SqlitePlayHistory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Counts databases moved aside, not files: a moved log carries the same prefix but ends in "-wal",
// so one damaged history gives 1 whether or not it had a log.
size_t SetAside(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        // The database's log is moved beside it too.
        count += entry.path().filename().string().starts_with("history.sqlite.corrupt-") &&
                 !entry.path().filename().string().ends_with("-wal");
    return count;
}

TEST(SqlitePlayHistory, RowsSurviveAReopenAndNamesStayText) {
    support::TempFolder folder;
    // The quote and bracket would end a value list if the name were pasted into the SQL; reading
    // it back unchanged shows that it was not.
    const std::string hostile = "x'); DROP TABLE plays; --";
    {
        auto plays = backends::SqlitePlayHistory::Open(folder.path());
        ASSERT_TRUE(plays);
        // The later time is added first (100, then 50), so finding "Twinkle" in the first row
        // below proves sorting by time, not by insertion.
        plays->Add({hostile, 100, 5});
        plays->Add({"Twinkle", 50, 7});
    }
    auto plays = backends::SqlitePlayHistory::Open(folder.path());
    ASSERT_TRUE(plays);
    const auto rows = plays->Since(0, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].video, "Twinkle") << "oldest first";
    EXPECT_EQ(rows[1].video, hostile);
    EXPECT_EQ(plays->Since(0, 1).size(), 1u) << "the limit is not kept";
    // Of the times 50 and 100 only 100 is past 60, so one row is left.
    EXPECT_EQ(plays->Since(60, 10).size(), 1u);
}

TEST(SqlitePlayHistory, ADamagedFileIsSetAsideAndTheHistoryStartsEmpty) {
    // The first file is no database at all; the second is a valid one that opens normally, and
    // only the columns of its "plays" table give it away.
    const std::function<void(const fs::path&)> damages[] = {
        [](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a'); },
        [](const fs::path& file) {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE plays(name TEXT); INSERT INTO plays VALUES('x');", nullptr,
                         nullptr, nullptr);
            sqlite3_close(db);
        },
    };
    for (const auto& damage : damages) {
        support::TempFolder folder;
        damage(folder.path() / backends::SqlitePlayHistory::FILE_NAME);
        auto plays = backends::SqlitePlayHistory::Open(folder.path());
        ASSERT_TRUE(plays) << "a damaged history stopped the app";
        EXPECT_TRUE(plays->Since(0, 10).empty());
        // An empty result alone could come from a history that stores nothing, so a row is added
        // and counted too.
        plays->Add({"Twinkle", 1, 1});
        EXPECT_EQ(plays->Counts(10).size(), 1u);
        EXPECT_EQ(SetAside(folder.path()), 1u) << "the damaged file was not kept beside";
    }
}

}  // namespace
