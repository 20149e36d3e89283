/*
 * Sets two options on the connection, a log file that outlives it and exclusive locking, stopping
 * at the first failure.
 */
#include "platform/backends/sqlite/SoleUse.h"

#include <sqlite3.h>

namespace backends {

int TakeSoleUse(sqlite3* db) {
    int persist = 1;
    if (int code = sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist); code != SQLITE_OK)
        return code;
    return sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
}

}  // namespace backends
