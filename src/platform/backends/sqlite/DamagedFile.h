// What the SQLite stores do with a file that is not a readable database: tell such a
// failure from others, and move the file (with its log) aside for inspection, so that
// the store can start empty without losing the bytes.
#pragma once

#include <filesystem>
#include <string>

#include "platform/services/Error.h"

namespace backends {

// SQLITE_NOTADB or SQLITE_CORRUPT, in their extended forms too.
bool IsDamagedCode(int code);
// The store file `name` in `dataFolder`, named through the folder's real path so that
// SQLITE_OPEN_NOFOLLOW refuses a link only below it. A symbolic link at the file or at its
// -wal or -shm is first renamed aside to "<name>.link-<UTC time>[-n]" (the link itself;
// what it points to is never opened), with one log line naming `what`, so that the store
// starts from files of its own.
std::filesystem::path PrepareStoreFile(const std::filesystem::path& dataFolder, const std::string& name,
                                       const std::string& what);
// Renames `file` to "<file>.corrupt-<UTC time>[-n]", its -wal and -shm beside it, and
// returns the new name.
services::ErrorOr<std::filesystem::path> MoveDamagedAside(const std::filesystem::path& file);

}  // namespace backends
