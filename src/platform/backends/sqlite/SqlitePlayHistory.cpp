/*
 * Keeps plays as rows of an SQLite table and answers queries over them by time, by slot and by
 * video. Open yields an object only once the database has passed its checks, after at most one
 * retry with a new file when the old one was damaged. Each query and each insert then prepares its
 * own statement, binds, steps and finalizes it. Write failures are logged rather than returned.
 * The connection is opened without SQLite's own mutex, so two threads must not use it at the same
 * time.
 */
#include "platform/backends/sqlite/SqlitePlayHistory.h"

#include <sqlite3.h>

#include <limits>
#include <string>

#include "platform/backends/sqlite/DamagedFile.h"
#include "platform/backends/sqlite/SoleUse.h"
#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

namespace {

constexpr const char* INSERT_SQL = "INSERT INTO plays(video, start, seconds) VALUES(?1, ?2, ?3)";
constexpr const char* SINCE_SQL =
    "SELECT video, start, seconds FROM plays WHERE start >= ?1 ORDER BY start, rowid LIMIT ?2";
// Reads the index on (start, seconds) alone, in order of start.
constexpr const char* SLOTS_SQL =
    "SELECT start, MIN(MAX(seconds, 0), ?2) FROM plays WHERE start >= ?1 ORDER BY start LIMIT ?3";
constexpr const char* COUNTS_SQL =
    "SELECT video, COUNT(*) AS n FROM plays GROUP BY video ORDER BY n DESC, video LIMIT ?1";
constexpr const char* CLEAR_SQL = "DELETE FROM plays";

// Closes the statement however the caller leaves.
struct Statement {
    // Stays null when the SQL cannot be prepared. OpenDatabase uses that as its test, and
    // finalizing null does nothing.
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// Capped at the largest 32-bit signed value, because a huge size_t would turn negative in the cast
// and SQLite takes a negative LIMIT as no limit.
sqlite3_int64 Bound(size_t limit) {
    return static_cast<sqlite3_int64>(std::min<size_t>(limit, std::numeric_limits<int32_t>::max()));
}

std::string Column(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // The byte count is asked for after the text, so that it measures the UTF-8 form just
    // produced. A NULL column gives an empty string.
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// An open, sound database with a "plays" table our statements work on; null with the
// SQLite code otherwise.
sqlite3* OpenDatabase(const fs::path& file, int& code) {
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(
        file.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    // A failed open usually still leaves a handle that has to be closed, so every failure goes
    // through here. The code is passed back unchanged for the caller to report.
    auto fail = [&db](int failure) {
        sqlite3_close_v2(db);
        db = nullptr;
        return failure;
    };
    if (code != SQLITE_OK) {
        code = fail(code);
        return nullptr;
    }
    // From here on codes may be extended ones, which is why IsDamagedCode looks at the low byte
    // alone.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 1000);
    if (code = TakeSoleUse(db); code != SQLITE_OK) {
        code = fail(code);
        return nullptr;
    }
    bool healthy = false;
    // quick_check reports a single row "ok" for a sound file and rows describing the problems
    // otherwise. Returning 0 lets the remaining rows come.
    auto onRow = [](void* out, int, char** values, char**) {
        *static_cast<bool*>(out) = values[0] && std::string(values[0]) == "ok";
        return 0;
    };
    // Checked before anything is written, so that a file moved aside keeps its bytes.
    code = sqlite3_exec(db, "PRAGMA quick_check;", onRow, &healthy, nullptr);
    if (code == SQLITE_OK && !healthy) code = SQLITE_CORRUPT;
    if (code == SQLITE_OK)
        code = sqlite3_exec(db,
                            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                            "CREATE TABLE IF NOT EXISTS plays(video TEXT NOT NULL, start INTEGER NOT NULL,"
                            " seconds INTEGER NOT NULL);",
                            nullptr, nullptr, nullptr);
    // Preparing compiles each statement against the real table without running it, so a missing
    // column shows up here. CREATE TABLE IF NOT EXISTS would have left such a table as it was.
    for (const char* sql : {INSERT_SQL, SINCE_SQL, SLOTS_SQL, COUNTS_SQL, CLEAR_SQL}) {
        if (code != SQLITE_OK) break;
        // A table of another shape reads as damaged: it cannot be ours.
        if (Statement(db, sql).handle == nullptr) code = SQLITE_CORRUPT;
    }
    // Indexes come after the shape check: on a table without these columns, creating them would
    // fail with a general error that IsDamagedCode does not recognise.
    if (code == SQLITE_OK)
        // The counts per video, and the seconds per slot, read an index alone instead of
        // the whole table.
        code = sqlite3_exec(db,
                            "CREATE INDEX IF NOT EXISTS plays_start ON plays(start);"
                            "CREATE INDEX IF NOT EXISTS plays_start_seconds ON plays(start, seconds);"
                            "CREATE INDEX IF NOT EXISTS plays_video ON plays(video);",
                            nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        code = fail(code);
        return nullptr;
    }
    return db;
}

}  // namespace

std::unique_ptr<SqlitePlayHistory> SqlitePlayHistory::Open(const fs::path& dataFolder) {
    const fs::path file = PrepareStoreFile(dataFolder, FILE_NAME, "history");
    int code = SQLITE_OK;
    sqlite3* db = OpenDatabase(file, code);
    // Only damage leads to a move. Other failures, such as a file that may not be opened, leave it
    // where it is.
    if (!db && IsDamagedCode(code)) {
        if (const auto movedTo = MoveDamagedAside(file)) {
            services::Log::Error("history: " + file.string() + " was damaged (" + sqlite3_errstr(code) +
                                 "), moved to " + movedTo->string() + "; starting empty");
            // The old name is free now, so this creates a new database. There is no further retry:
            // a second failure ends in the null return below.
            db = OpenDatabase(file, code);
        } else {
            services::Log::Error("history: " + movedTo.error().message);
        }
    }
    if (!db) {
        services::Log::Error("history: cannot open " + file.string() + ": " + sqlite3_errstr(code));
        return nullptr;
    }
    return std::unique_ptr<SqlitePlayHistory>(new SqlitePlayHistory(db));
}

SqlitePlayHistory::~SqlitePlayHistory() { sqlite3_close_v2(_db); }

void SqlitePlayHistory::Add(const services::PlayRecord& play) {
    Statement insert(_db, INSERT_SQL);
    sqlite3_bind_text(insert.handle, 1, play.video.data(), static_cast<int>(play.video.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert.handle, 2, play.startTime);
    sqlite3_bind_int64(insert.handle, 3, play.seconds);
    // An INSERT yields no rows, so SQLITE_DONE is its one successful result.
    if (sqlite3_step(insert.handle) != SQLITE_DONE)
        services::Log::Error(std::string("history: a play was not recorded: ") + sqlite3_errmsg(_db));
}

std::vector<services::PlayRecord> SqlitePlayHistory::Since(int64_t from, size_t limit) {
    std::vector<services::PlayRecord> plays;
    Statement select(_db, SINCE_SQL);
    sqlite3_bind_int64(select.handle, 1, from);
    sqlite3_bind_int64(select.handle, 2, Bound(limit));
    // Stops at the first result that is not a row, whether that is the end or an error, and the
    // rows read until then are returned.
    while (sqlite3_step(select.handle) == SQLITE_ROW)
        plays.push_back({Column(select.handle, 0), sqlite3_column_int64(select.handle, 1),
                         sqlite3_column_int64(select.handle, 2)});
    return plays;
}

std::vector<services::SlotSeconds> SqlitePlayHistory::SecondsPerSlot(int64_t from, int64_t slotSeconds,
                                                                     int64_t maxPlaySeconds, size_t limit) {
    std::vector<services::SlotSeconds> slots;
    // A slot length of zero would divide by zero in the remainder below.
    if (slotSeconds <= 0) return slots;
    Statement select(_db, SLOTS_SQL);
    sqlite3_bind_int64(select.handle, 1, from);
    // Caps what one play can add, while the query raises negative lengths to 0: with a cap of
    // 3600, a play of 5000 seconds counts as 3600 and one of -5 as 0.
    sqlite3_bind_int64(select.handle, 2, maxPlaySeconds);
    // The limit counts plays read, not slots returned, so the last slot may hold only part of its
    // sum when the limit is reached.
    sqlite3_bind_int64(select.handle, 3, Bound(limit));
    // Summed here rather than by a GROUP BY, which would sort every row of a crowded week
    // again: the rows come in order of start, so each slot is a run of them.
    while (sqlite3_step(select.handle) == SQLITE_ROW) {
        const int64_t start = sqlite3_column_int64(select.handle, 0);
        // Rounds down to a multiple of slotSeconds for negative times too, where % alone gives a
        // negative remainder. With 60-second slots, 130 goes to 120, and -5 has remainder 55 and
        // goes to -60.
        const int64_t slot = start - ((start % slotSeconds) + slotSeconds) % slotSeconds;
        // Comparing with the last slot is enough because the starts ascend. A slot without plays
        // gets no entry.
        if (slots.empty() || slots.back().slotStart != slot) slots.push_back({slot, 0});
        slots.back().seconds += sqlite3_column_int64(select.handle, 1);
    }
    return slots;
}

std::vector<services::PlayCount> SqlitePlayHistory::Counts(size_t limit) {
    std::vector<services::PlayCount> counts;
    Statement select(_db, COUNTS_SQL);
    // The limit applies after sorting, so the most played videos are kept, with equal counts
    // ordered by video.
    sqlite3_bind_int64(select.handle, 1, Bound(limit));
    while (sqlite3_step(select.handle) == SQLITE_ROW)
        counts.push_back({Column(select.handle, 0), sqlite3_column_int64(select.handle, 1)});
    return counts;
}

void SqlitePlayHistory::Clear() {
    // Deletes the rows but leaves the table and its indexes, so Add keeps working on the same
    // connection.
    if (sqlite3_exec(_db, CLEAR_SQL, nullptr, nullptr, nullptr) != SQLITE_OK)
        services::Log::Error(std::string("history: cannot clear: ") + sqlite3_errmsg(_db));
}

}  // namespace backends
