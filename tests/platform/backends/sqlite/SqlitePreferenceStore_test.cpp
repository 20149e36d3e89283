/*
 * Runs the preference store against real files in temporary folders, mostly by writing values,
 * ending the store and reading them back through a new one. The ways a store ends or starts badly
 * are each provoked: a killed process, unreadable contents, a folder that cannot exist and a disk
 * with no room. A store has to be closed before its file is read or reopened, which the tests do
 * with inner scopes, a reset or a temporary that dies with its statement. The helpers below open
 * stores, copy raw bytes and find the files moved aside.
 */
#include "platform/backends/sqlite/SqlitePreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using backends::SqlitePreferenceStore;

// Returns null after a failed open. The failed expectation does not stop the test, so a caller for
// which opening is in question asserts the pointer before using it.
std::unique_ptr<SqlitePreferenceStore> OpenIn(const fs::path& folder) {
    auto result = SqlitePreferenceStore::Open(folder);
    EXPECT_TRUE(result) << result.error().message;
    return result ? std::move(*result) : nullptr;
}

// Binary mode keeps every byte as it is, since the result is compared with a moved file byte for
// byte.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before a store opens it.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives the paths rather than a count, because the caller also compares the contents. Moved logs
// are left out.
std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-") &&
            !entry.path().filename().string().ends_with("-wal"))
            found.push_back(entry.path());
    return found;
}

TEST(SqlitePreferenceStore, ValuesKeepTheirTypeAndKeyAcrossReopen) {
    support::TempFolder folder;
    const std::string hostileKey = "k'); DROP TABLE prefs; --";
    // The length is given because a plain C string would stop at the zero byte and hold only "a".
    // The last byte, 0xFF, is not valid UTF-8 either.
    const std::string binaryText("a\0b\xff", 4);
    {
        // Neither "nested" nor "data" exists yet, so opening has to create both levels.
        auto store = OpenIn(folder.path() / "nested" / "data");
        store->SetInt("AppSessionCount", 7);
        store->SetInt("min", INT32_MIN);
        store->SetFloat("PromoUserVersion", 2.5f);
        store->SetString("cdn_path", "https://cdn.example/qb/rhymes/android/");
        store->SetString(hostileKey, binaryText);
        store->SetString("", "empty key");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        store->SetInt("replaced", 1);
        store->SetString("replaced", "now text");
    }
    auto store = OpenIn(folder.path() / "nested" / "data");
    EXPECT_EQ(store->GetInt("AppSessionCount"), 7);
    EXPECT_EQ(store->GetInt("min"), INT32_MIN);
    EXPECT_EQ(store->GetFloat("PromoUserVersion", 1.0f), 2.5f);
    EXPECT_EQ(store->GetString("cdn_path"), "https://cdn.example/qb/rhymes/android/");
    EXPECT_EQ(store->GetString(hostileKey), binaryText);
    EXPECT_EQ(store->GetString(""), "empty key");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetString("replaced"), "now text");
    // Seven keys remain of the nine written: "gone" was deleted, and "replaced" was written twice
    // but counts once.
    EXPECT_EQ(store->All().size(), 7u);

    // Absent keys and keys of another type read as the caller's default.
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetInt("absent", 3), 3);
    EXPECT_EQ(store->GetInt("cdn_path", -1), -1);
    EXPECT_EQ(store->GetFloat("AppSessionCount", 1.0f), 1.0f);
    EXPECT_EQ(store->GetString("AppSessionCount", "d"), "d");
    EXPECT_TRUE(store->HasKey("AppSessionCount"));
    EXPECT_FALSE(store->HasKey("appsessioncount"));
}

TEST(SqlitePreferenceStore, WritesSurviveTheProcessBeingKilled) {
    support::TempFolder folder;
    // Forked before any store is open, because an SQLite connection must not be carried across a
    // fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto result = SqlitePreferenceStore::Open(folder.path());
        if (!result) _exit(1);
        (*result)->SetInt("saved", 42);
        (*result)->SetString("text", "kept");
        (*result)->Save();
        (*result)->SetInt("unsaved", 5);
        // SIGKILL cannot be caught, so no destructor closes the store. "unsaved" had no Save after
        // it, so the parent can read it only if SetInt itself had already handed it to the file.
        kill(getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that failed to open the store (status 1) or outlived the signal (status 2) stops the
    // test here, instead of looking like lost values.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    auto store = OpenIn(folder.path());
    EXPECT_EQ(store->GetInt("saved"), 42);
    EXPECT_EQ(store->GetString("text"), "kept");
    EXPECT_EQ(store->GetInt("unsaved"), 5);
}

std::string DamagedDatabase(const fs::path& folder) {
    {
        auto store = OpenIn(folder);
        for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
        store->Save();
    }
    // The log outlives the close and would mend the pages wrecked below.
    fs::remove(folder / "prefs.sqlite-wal");
    // An SQLite header takes the first 100 bytes, so the wrecking starts at byte 100 and the file
    // still looks like a database from its start. It ends at byte 4096, or sooner in a shorter
    // file.
    std::string bytes = ReadFile(folder / "prefs.sqlite");
    // Keep the header, wreck the schema page.
    for (size_t i = 100; i < std::min<size_t>(bytes.size(), 4096); ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// A sound database whose "prefs" table has other columns. It is built under another name and
// removed again, so the folder holds nothing but what the test writes.
std::string ForeignDatabase(const fs::path& folder) {
    const fs::path file = folder / "other.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = ReadFile(file);
    fs::remove(file);
    return bytes;
}

TEST(SqlitePreferenceStore, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<std::string(const fs::path&)> contents;
    };
    const Case cases[] = {
        {"text", [](const fs::path&) { return std::string("bgmusic=1\nsound=1\n"); }},
        {"random bytes", [](const fs::path&) { return std::string(8192, '\x7f'); }},
        {"damaged database", DamagedDatabase},
        {"a database of another shape", ForeignDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempFolder folder;
        std::string bytes = c.contents(folder.path());
        // For the damaged database this replaces the store's own file, still in the folder, with
        // the wrecked copy.
        WriteFile(folder.path() / "prefs.sqlite", bytes);

        auto store = OpenIn(folder.path());
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->All().empty());
        auto aside = MovedAside(folder.path());
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE, so a mismatch prints the message and not thousands of raw
        // bytes.
        EXPECT_TRUE(ReadFile(aside[0]) == bytes) << "the moved file was changed";

        // The fresh store works and persists.
        store->SetInt("sound", 1);
        // Closes the store first, so the 1 read next must come from the file.
        store.reset();
        EXPECT_EQ(OpenIn(folder.path())->GetInt("sound"), 1);
    }
}

TEST(SqlitePreferenceStore, AFolderThatCannotBeCreatedIsAnError) {
    support::TempFolder folder;
    // A plain file stands where a parent folder is needed, so "data" cannot be created under it,
    // whatever the user's rights.
    WriteFile(folder.path() / "file", "not a folder");
    auto result = SqlitePreferenceStore::Open(folder.path() / "file" / "data");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("data"), std::string::npos) << result.error().message;
}

// On a disk with no byte left, a counter written every second still reaches the file (the
// log's room is reused), and a value that found no room at all is written once there is.
TEST(SqlitePreferenceStore, AFullDiskLosesNoWrite) {
    support::FullDisk disk(1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    const fs::path data = disk.path() / "data";
    OpenIn(data)->SetInt("screen_time_seconds", 0);  // a run before the disk filled up

    disk.Fill();
    {
        auto store = OpenIn(data);
        ASSERT_TRUE(store) << "a full disk stopped the store from opening";
        // Every write goes to the same key, so only the last value, 60, has to be found after the
        // close.
        for (int second = 1; second <= 60; ++second) store->SetInt("screen_time_seconds", second);
    }
    EXPECT_EQ(OpenIn(data)->GetInt("screen_time_seconds"), 60) << "counted seconds were lost on a full disk";

    // A store whose log has no room yet.
    fs::remove(data / "prefs.sqlite-wal");
    // Removing the log gave its room back, so the disk has to be filled again.
    disk.Fill();
    support::LogCapture log;
    {
        auto store = OpenIn(data);
        ASSERT_TRUE(store);
        for (int i = 0; i < 5; ++i) store->SetInt("waiting", i);
        store->SetString("text", "kept");
        // The file has no room for these values, yet the store must already answer with the last
        // one written, 4.
        EXPECT_EQ(store->GetInt("waiting"), 4) << "a value read differs from the one written";
        // Room returns while the store is still open, so the values held back can reach the file
        // with the next write or at the close.
        disk.Free();
        store->SetInt("after", 1);
    }
    size_t failures = 0;
    // Adds 1 for each matching line. Six writes are made while the disk is full, five of "waiting"
    // and one of "text", but a single line is expected.
    for (const std::string& line : log.lines()) failures += line.find("cannot store") != std::string::npos;
    EXPECT_EQ(failures, 1u) << "one line for a run of failed writes";
    auto store = OpenIn(data);
    EXPECT_EQ(store->GetInt("waiting"), 4);
    EXPECT_EQ(store->GetString("text"), "kept");
    EXPECT_EQ(store->GetInt("after"), 1);
    // The log was deleted after this value was written, so it must have been in the main file by
    // then.
    EXPECT_EQ(store->GetInt("screen_time_seconds"), 60);
}

}  // namespace
