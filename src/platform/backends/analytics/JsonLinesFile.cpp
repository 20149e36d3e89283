/*
 * Appends lines through a handle opened on first use and tracks the file's size in memory to
 * decide when to rotate. Rotation closes the handle and leaves it null, so Append opens again
 * afterwards. The Locked methods expect the caller to hold the mutex.
 */
#include "platform/backends/analytics/JsonLinesFile.h"

namespace backends {

namespace fs = std::filesystem;

JsonLinesFile::JsonLinesFile(fs::path path, std::uintmax_t maxBytes, int keepFiles)
    : _path(std::move(path)), _maxBytes(maxBytes), _keepFiles(keepFiles < 1 ? 1 : keepFiles) {}

JsonLinesFile::~JsonLinesFile() {
    if (_file) std::fclose(_file);
}

bool JsonLinesFile::Append(const std::string& line) {
    std::lock_guard lock(_mutex);
    if (!_file && !OpenLocked()) return false;
    std::uintmax_t bytes = line.size() + 1;
    // At a bound of 1024 with 1000 bytes written, a 23-character line fits exactly and a
    // 24-character one rotates. An empty file is not rotated, so an overlong line goes in whole.
    if (_size > 0 && _size + bytes > _maxBytes) {
        RotateLocked();
        if (!_file && !OpenLocked()) return false;
    }
    bool written = std::fwrite(line.data(), 1, line.size(), _file) == line.size() &&
                   std::fputc('\n', _file) != EOF && std::fflush(_file) == 0;
    // Count what may have reached the file even on failure, so the bound still holds.
    _size += bytes;
    return written;
}

bool JsonLinesFile::OpenLocked() {
    std::error_code error;
    fs::create_directories(_path.parent_path(), error);
    _file = std::fopen(_path.c_str(), "ab");
    if (!_file) return false;
    auto size = fs::file_size(_path, error);
    _size = error ? 0 : size;
    return true;
}

void JsonLinesFile::RotateLocked() {
    std::fclose(_file);
    _file = nullptr;
    std::error_code error;
    auto numbered = [&](int n) { return fs::path(_path.string() + "." + std::to_string(n)); };
    if (_keepFiles == 1) {
        fs::remove(_path, error);
        return;
    }
    fs::remove(numbered(_keepFiles - 1), error);
    // Highest number first, so that no copy overwrites one not yet moved: with three files kept,
    // .1 becomes .2, then the live file becomes .1.
    for (int n = _keepFiles - 2; n >= 1; --n) fs::rename(numbered(n), numbered(n + 1), error);
    fs::rename(_path, numbered(1), error);
}

}  // namespace backends
