/*
 * Keeps preferences in a map that answers the reads and mirrors each change into an SQLite table.
 * Opening checks the database, replaces one it cannot use, then loads the rows into the map. A
 * change goes to the map first and its key joins the pending set; Flush then has Store write what
 * the map holds for each pending key, a missing entry meaning a deletion. Keys leave the set only
 * after a successful write, so the map may run ahead of the file but the set records the
 * difference.
 */
#include "platform/backends/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <limits>

#include "platform/backends/sqlite/BackgroundSync.h"
#include "platform/backends/sqlite/DamagedFile.h"
#include "platform/backends/sqlite/SoleUse.h"
#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

namespace {

// These numbers are stored in the file. Store writes the variant's index() as the kind and Open
// reads it back through this enum, so reordering either one would make existing rows load as the
// wrong type.
enum Kind : int { KIND_INT = 0, KIND_FLOAT = 1, KIND_TEXT = 2 };

constexpr const char* UPSERT_SQL = "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";
constexpr const char* DELETE_SQL = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* SELECT_SQL = "SELECT key, kind, value FROM prefs";

// A null db marks failure, with code and message telling why. Nothing here closes the handle: on
// success the caller takes it over.
struct Attempt {
    sqlite3* db = nullptr;
    int code = SQLITE_OK;
    std::string message;
    // A sound database, but with a "prefs" table of another shape.
    bool foreign = false;
};

// Opens the file, sets the journal up and checks that the file is a sound database.
Attempt OpenDatabase(const fs::path& file) {
    Attempt attempt;
    // NOFOLLOW refuses a path that is a symbolic link. NOMUTEX leaves out the connection's own
    // locking, so two threads must not use it at the same time.
    attempt.code = sqlite3_open_v2(
        file.c_str(), &attempt.db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    auto fail = [&attempt](int code) {
        attempt.code = code;
        // The text is copied before the close because it belongs to the connection. When the
        // connection itself reports no error, as after a quick_check that ran but found damage,
        // the general text for the code is used.
        attempt.message = attempt.db && sqlite3_errcode(attempt.db) != SQLITE_OK ? sqlite3_errmsg(attempt.db)
                                                                                 : sqlite3_errstr(code);
        sqlite3_close_v2(attempt.db);
        attempt.db = nullptr;
        return attempt;
    };
    if (attempt.code != SQLITE_OK) return fail(attempt.code);
    // From here on codes may carry extra detail in their upper bits, so IsDamagedCode can receive
    // an extended code as well as a primary one.
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, 1000);
    if (int code = TakeSoleUse(attempt.db); code != SQLITE_OK) return fail(code);

    // Checked before anything is written, so that a file moved aside keeps its bytes.
    bool healthy = false;
    // quick_check answers a single "ok" row for a sound file and rows of problem texts otherwise.
    // The flag starts false, so no row at all counts as unhealthy too. A result other than 0 would
    // abort the query.
    auto onRow = [](void* out, int, char** values, char**) {
        *static_cast<bool*>(out) = values[0] && std::string(values[0]) == "ok";
        return 0;
    };
    if (int code = sqlite3_exec(attempt.db, "PRAGMA quick_check;", onRow, &healthy, nullptr);
        code != SQLITE_OK)
        return fail(code);
    if (!healthy) return fail(SQLITE_CORRUPT);
    bool hasTable = false;
    auto onTable = [](void* out, int, char**, char**) {
        *static_cast<bool*>(out) = true;
        return 0;
    };
    if (int code =
            sqlite3_exec(attempt.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs';",
                         onTable, &hasTable, nullptr);
        code != SQLITE_OK)
        return fail(code);
    // Preparing compiles a statement against the table without running it, so a missing key, kind
    // or value column shows up with nothing written. Without a table there is nothing to compare,
    // and the setup below creates it.
    for (const char* sql : {UPSERT_SQL, DELETE_SQL, SELECT_SQL}) {
        if (!hasTable) break;
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(attempt.db, sql, -1, &statement, nullptr);
        sqlite3_finalize(statement);
        if (code != SQLITE_OK) {
            attempt.foreign = true;
            return fail(code);
        }
    }

    // The value column has no declared type, so SQLite keeps integers, floats and text as they are
    // bound. The journal mode persists in the file, but synchronous belongs to the connection and
    // must be set at each open.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    if (int code = sqlite3_exec(attempt.db, setup, nullptr, nullptr, nullptr); code != SQLITE_OK)
        return fail(code);
    return attempt;
}

}  // namespace

services::ErrorOr<std::unique_ptr<SqlitePreferenceStore>> SqlitePreferenceStore::Open(
    const fs::path& dataFolder) {
    using services::Fail;
    std::error_code error;
    fs::create_directories(dataFolder, error);
    if (error || !fs::is_directory(dataFolder, error))
        return Fail("cannot create the data folder " + dataFolder.string() + ": " +
                        (error ? error.message() : std::string("not a folder")),
                    error ? error.value() : ENOTDIR);

    const fs::path file = PrepareStoreFile(dataFolder, FILE_NAME, "preferences");
    Attempt attempt = OpenDatabase(file);
    // Only a foreign or damaged file is moved; after any other failure it stays in place and the
    // open fails. The second attempt is the last one.
    if (!attempt.db && (attempt.foreign || IsDamagedCode(attempt.code))) {
        const auto movedTo = MoveDamagedAside(file);
        if (!movedTo)
            return Fail("the preference file is damaged and " + movedTo.error().message,
                        movedTo.error().code);
        services::Log::Error("preferences: " + file.string() + " was damaged (" + attempt.message +
                             "), moved to " + movedTo->string() + "; starting empty");
        attempt = OpenDatabase(file);
    }
    if (!attempt.db) return Fail("cannot open the preference file " + file.string() + ": " + attempt.message);

    // The store owns the connection from here on, so an early return below finalizes and closes it
    // through the destructor.
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    store->_db = attempt.db;
    store->_logSync = std::make_unique<BackgroundSync>(fs::path(file.string() + "-wal"), "preferences");
    sqlite3_prepare_v2(store->_db, UPSERT_SQL, -1, &store->_upsert, nullptr);
    sqlite3_prepare_v2(store->_db, DELETE_SQL, -1, &store->_delete, nullptr);

    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(store->_db, SELECT_SQL, -1, &select, nullptr);
    int code;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The length is asked for after the text and passed along, so a key containing a zero byte
        // is loaded whole.
        std::string key(keyText ? keyText : "", sqlite3_column_bytes(select, 0));
        switch (sqlite3_column_int(select, 1)) {
            case KIND_INT:
                store->_values[key] = static_cast<int32_t>(sqlite3_column_int(select, 2));
                break;
            case KIND_FLOAT:
                // SQLite stores a bound NaN as NULL, so a NULL in a float row is read back as NaN
                // rather than 0.
                store->_values[key] = sqlite3_column_type(select, 2) == SQLITE_NULL
                                          ? std::numeric_limits<float>::quiet_NaN()
                                          : static_cast<float>(sqlite3_column_double(select, 2));
                break;
            case KIND_TEXT: {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                store->_values[key] = std::string(text ? text : "", sqlite3_column_bytes(select, 2));
                break;
            }
            // Its key stays out of the map, so HasKey denies it until a write of the same key
            // replaces the row.
            default:
                break;  // a row this version does not know; left untouched
        }
    }
    sqlite3_finalize(select);
    // Any other end of the loop means that rows may be missing from the map. This also catches
    // statements that failed to prepare above.
    if (code != SQLITE_DONE || !store->_upsert || !store->_delete)
        return Fail("cannot read the preference file " + file.string() + ": " + sqlite3_errmsg(store->_db));
    return store;
}

// Flush needs both statements and the connection, so they are released only after it.
SqlitePreferenceStore::~SqlitePreferenceStore() {
    _logSync.reset();  // a sync asked for is done before the close checkpoints the log
    Flush();
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_close_v2(_db);
}

// Types are not converted: after SetFloat("x", 2.5f), GetInt("x", 7) answers 7.
int32_t SqlitePreferenceStore::GetInt(const std::string& key, int32_t defaultValue) {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const auto* value = std::get_if<int32_t>(&it->second);
    return value ? *value : defaultValue;
}

float SqlitePreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const auto* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void SqlitePreferenceStore::SetInt(const std::string& key, int32_t value) { Write(key, value); }
void SqlitePreferenceStore::SetFloat(const std::string& key, float value) { Write(key, value); }
void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) { Write(key, value); }

// True for a value of any type, even where a getter of another type would answer its default.
bool SqlitePreferenceStore::HasKey(const std::string& key) { return _values.contains(key); }

void SqlitePreferenceStore::Write(const std::string& key, const services::PreferenceValue& value) {
    _values[key] = value;
    // The set holds keys, not values: if storing 1 and then 2 under one key both fail, a later
    // retry writes just the 2.
    _pending.insert(key);
    Flush();
}

// The deletion is queued even when the map lacks the key, so a row skipped at load is removed as
// well.
void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    _values.erase(key);
    _pending.insert(key);
    Flush();
}

// Success is SQLITE_DONE, also for deleting a row that does not exist.
int SqlitePreferenceStore::Store(const std::string& key) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        sqlite3_reset(_delete);
        sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int code = sqlite3_step(_delete);
        sqlite3_reset(_delete);
        return code;
    }
    const services::PreferenceValue& value = it->second;
    sqlite3_reset(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(value.index()));
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(_upsert, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(_upsert, 3, *f);
    } else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text(_upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    const int code = sqlite3_step(_upsert);
    // The reset ends the statement, so that it does not stay active into a COMMIT. The code was
    // taken from the step before it.
    sqlite3_reset(_upsert);
    return code;
}

bool SqlitePreferenceStore::WritePending() {
    // One transaction for everything still owed, so the retry after a failure is all or nothing.
    const bool several = _pending.size() > 1;
    // A single key needs no BEGIN, since a lone statement commits by itself.
    if (several && sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool stored = true;
    for (const std::string& key : _pending)
        if (Store(key) != SQLITE_DONE) {
            stored = false;
            break;
        }
    if (several && stored) stored = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Reached with a transaction still open after a failed Store or COMMIT. SQLite rolls back by
    // itself on some errors, and then autocommit is already on and there is nothing to undo.
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (stored) _pending.clear();
    return stored;
}

void SqlitePreferenceStore::Flush() {
    if (_pending.empty() || WritePending()) return Stored();
    const std::string reason = sqlite3_errmsg(_db);
    // A log that cannot grow (a full disk) is written from its start again once everything
    // in it has reached the database file; then the same room takes the write.
    sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (WritePending()) return Stored();
    // Counts flushes whose second try failed too, and logs the first alone: three in a row give
    // one error line, then "after 3 failed writes" from Stored.
    if (_failedWrites++ == 0)
        services::Log::Error("preferences: cannot store " + std::to_string(_pending.size()) +
                             " values: " + reason + "; kept and tried again with every write");
}

void SqlitePreferenceStore::Stored() {
    if (_failedWrites == 0) return;
    services::Log::Info("preferences: stored again after " + std::to_string(_failedWrites) +
                        " failed writes");
    _failedWrites = 0;
}

void SqlitePreferenceStore::Save() {
    // Values left over from a failed write get another chance to enter the log before its sync is
    // requested.
    Flush();
    // Each write is committed to the log already; a synced log is replayed after a power
    // loss, so syncing it is all a save needs, and it is done beside the frame loop.
    if (_logSync) _logSync->Request();
}

// A copy, which includes values still waiting to reach the disk.
std::map<std::string, services::PreferenceValue> SqlitePreferenceStore::All() { return _values; }

}  // namespace backends
