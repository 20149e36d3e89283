// The preference store on an SQLite file ("prefs.sqlite" in the data folder), one typed row
// per key. Every write commits at once in WAL mode with synchronous=NORMAL, so a write
// survives the process being killed right after it; Save() has the log synced on a thread
// of its own, so saved values survive a power loss too once that sync is done (moments
// later; the frame loop does not wait on the disk for it), in the order they were written. A write that fails
// (a full disk) is kept and tried again with every later write, Save() and the close, never dropped. Reads
// come from an in-memory copy loaded at open. A file that is not a readable database is moved aside and the
// store starts empty. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/services/Error.h"
#include "platform/services/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backends {

class BackgroundSync;

class SqlitePreferenceStore final : public services::IPreferenceStore {
public:
    static constexpr const char* FILE_NAME = "prefs.sqlite";

    // Fails when no store can be opened (an unwritable data folder).
    static services::ErrorOr<std::unique_ptr<SqlitePreferenceStore>> Open(
        const std::filesystem::path& dataFolder);

    ~SqlitePreferenceStore() override;

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void Save() override;
    std::map<std::string, services::PreferenceValue> All() override;

private:
    SqlitePreferenceStore() = default;
    void Write(const std::string& key, const services::PreferenceValue& value);
    // Writes every pending key; a failure keeps them all pending for the next write.
    void Flush();
    bool WritePending();
    // Writes the key's value, or deletes its row when it has none; an SQLite code.
    int Store(const std::string& key);
    // Logs once that writes go through again after failing.
    void Stored();

    sqlite3* _db = nullptr;
    std::unique_ptr<BackgroundSync> _logSync;  // of the log file
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::map<std::string, services::PreferenceValue> _values;
    // Keys whose value (or deletion) is not on disk yet.
    std::set<std::string> _pending;
    int _failedWrites = 0;
};

}  // namespace backends
