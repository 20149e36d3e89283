/*
 * Recognises result codes that mean a damaged database and renames such a file, with its
 * companions, to an unused name stamped with UTC time.
 */
#include "platform/backends/sqlite/DamagedFile.h"

#include <sqlite3.h>

#include <ctime>
#include <string>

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

}  // namespace

bool IsDamagedCode(int code) {
    // Extended codes keep the primary code in the low byte: 779 (SQLITE_CORRUPT_INDEX) & 0xff =
    // 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool MoveDamagedAside(const fs::path& file, fs::path& movedTo) {
    std::error_code error;
    std::string base = file.string() + ".corrupt-" + TimeSuffix();
    movedTo = base;
    // A second move within the same second gets "-2", then "-3".
    for (int n = 2; fs::exists(movedTo, error); ++n) movedTo = base + "-" + std::to_string(n);
    fs::rename(file, movedTo, error);
    if (error) return false;
    // SQLite finds these by the database's name, so they must follow it.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = file.string() + suffix;
        std::error_code ignored;
        if (fs::exists(companion, ignored)) fs::rename(companion, movedTo.string() + suffix, ignored);
    }
    return true;
}

}  // namespace backends
