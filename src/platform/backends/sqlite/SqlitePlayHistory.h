// The play history on an SQLite file ("history.sqlite" in the data folder), one row per
// play. A file that is not a readable database, or whose "plays" table has another
// shape, is moved aside and the history starts empty; a history that cannot be opened
// at all is absent, and the app runs without one. Main thread only.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/services/PlayHistory.h"

struct sqlite3;

namespace backends {

class SqlitePlayHistory final : public services::IPlayHistory {
public:
    static constexpr const char* FILE_NAME = "history.sqlite";

    // Null (after a log line) when the file can be neither opened nor set aside.
    static std::unique_ptr<SqlitePlayHistory> Open(const std::filesystem::path& dataFolder);
    ~SqlitePlayHistory() override;

    void Add(const services::PlayRecord& play) override;
    std::vector<services::PlayRecord> Since(int64_t from, size_t limit) override;
    std::vector<services::SlotSeconds> SecondsPerSlot(int64_t from, int64_t slotSeconds,
                                                      int64_t maxPlaySeconds, size_t limit) override;
    std::vector<services::PlayCount> Counts(size_t limit) override;
    void Clear() override;

private:
    explicit SqlitePlayHistory(sqlite3* db) : _db(db) {}

    sqlite3* _db;
};

}  // namespace backends
