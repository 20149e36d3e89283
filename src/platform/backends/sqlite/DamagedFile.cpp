/*
 * Keeps unusable files out of a store's way by renaming them, not deleting them. PrepareStoreFile
 * runs before a store is opened and deals with symbolic links; IsDamagedCode and MoveDamagedAside
 * serve after an open has failed. New names carry a UTC time and go through FreeName, so nothing
 * already there is overwritten.
 */
#include "platform/backends/sqlite/DamagedFile.h"

#include <sqlite3.h>

#include <ctime>
#include <string>

#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

namespace {

std::string TimeSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// A path that is missing or cannot be examined counts as no link, since the error is dropped.
bool IsLink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// `base`, or `base` with "-2", "-3"... when something is already there.
fs::path FreeName(const std::string& base) {
    std::error_code error;
    fs::path name = base;
    // Looks at the name itself without following links, so a dangling link also counts as taken.
    for (int n = 2; fs::exists(fs::symlink_status(name, error)); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

fs::path PrepareStoreFile(const fs::path& dataFolder, const std::string& name, const std::string& what) {
    std::error_code error;
    fs::path folder = fs::canonical(dataFolder, error);
    // A folder that cannot be resolved is used as given.
    if (error) folder = dataFolder;
    const fs::path file = folder / name;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = file.string() + suffix;
        if (!IsLink(path)) continue;
        // rename() moves the link itself; its target is not opened.
        const fs::path movedTo = FreeName(path.string() + ".link-" + TimeSuffix());
        fs::rename(path, movedTo, error);
        services::Log::Error(
            what + ": refused " + path.string() + ": a symbolic link where a file should be; " +
            (error ? "it could not be moved aside: " + error.message() : "moved to " + movedTo.string()));
    }
    return file;
}

bool IsDamagedCode(int code) {
    // Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is
    // 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

services::ErrorOr<fs::path> MoveDamagedAside(const fs::path& file) {
    std::error_code error;
    const fs::path movedTo = FreeName(file.string() + ".corrupt-" + TimeSuffix());
    // The database goes first: if it cannot be moved, the function returns with its companions
    // still beside it.
    fs::rename(file, movedTo, error);
    if (error)
        return services::Fail("cannot move " + file.string() + " aside: " + error.message(), error.value());
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = file.string() + suffix;
        std::error_code ignored;
        // The companion takes the database's new name plus its own suffix, so SQLite can still
        // pair the two.
        if (fs::exists(companion, ignored)) fs::rename(companion, movedTo.string() + suffix, ignored);
    }
    return movedTo;
}

}  // namespace backends
