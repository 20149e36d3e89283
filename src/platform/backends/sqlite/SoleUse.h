// How both SQLite stores keep their write-ahead log. The app is the only user of its files
// (one app runs per data folder), so the log's index is kept in memory instead of a -shm
// file, which a full disk could not give room to at start; and the log file keeps its size
// between runs, so that a write which only changes existing rows reuses room the disk gave
// earlier. Called on a freshly opened connection, before anything is read.
#pragma once

struct sqlite3;

namespace backends {

// Returns an SQLite result code.
int TakeSoleUse(sqlite3* db);

}  // namespace backends
