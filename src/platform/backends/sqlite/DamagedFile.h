// What the SQLite stores do with a file that is not a readable database: tell such a
// failure from others, and move the file (with its log) aside for inspection, so that
// the store can start empty without losing the bytes.
#pragma once

#include <filesystem>

namespace backends {

// SQLITE_NOTADB or SQLITE_CORRUPT, in their extended forms too.
bool IsDamagedCode(int code);
// Renames `file` to "<file>.corrupt-<UTC time>[-n]", its -wal and -shm beside it.
bool MoveDamagedAside(const std::filesystem::path& file, std::filesystem::path& movedTo);

}  // namespace backends
