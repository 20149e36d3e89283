#include "platform/backends/analytics/JsonLinesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

JsonLinesFile::JsonLinesFile(fs::path root, fs::path path, std::uintmax_t maxBytes, int keepFiles)
    : _root(std::move(root)),
      _path(std::move(path)),
      _maxBytes(maxBytes),
      _keepFiles(keepFiles < 1 ? 1 : keepFiles) {}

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
    auto folder = services::FolderBelow::Open(_root, _path.parent_path(), true);
    std::string error;
    if (folder) {
        _folder = std::move(*folder);
        if (const auto fd = _folder.OpenFile(_path.filename().string(), O_WRONLY | O_APPEND | O_CREAT)) {
            struct stat info {};
            _size = ::fstat(*fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
            _file = ::fdopen(*fd, "ab");
            if (!_file) {
                error = services::Error::FromErrno("Could not open " + _path.string(), errno).message;
                ::close(*fd);
            }
        } else {
            error = fd.error().message;
        }
    } else {
        _folder = {};
        error = folder.error().message;
    }
    // Every line tries again; the same reason is told once.
    if (!_file && error != _lastError) services::Log::Error("analytics log: " + error);
    _lastError = _file ? "" : error;
    return _file != nullptr;
}

// Names are taken in the folder opened without links, so a link planted at a rotated name
// is moved or removed as a link and what it points to is left alone.
void JsonLinesFile::RotateLocked() {
    std::fclose(_file);
    _file = nullptr;
    const int folder = _folder.fd();
    const std::string name = _path.filename().string();
    auto numbered = [&](int n) { return name + "." + std::to_string(n); };
    if (_keepFiles == 1) {
        ::unlinkat(folder, name.c_str(), 0);
        return;
    }
    ::unlinkat(folder, numbered(_keepFiles - 1).c_str(), 0);
    for (int n = _keepFiles - 2; n >= 1; --n)
        ::renameat(folder, numbered(n).c_str(), folder, numbered(n + 1).c_str());
    ::renameat(folder, name.c_str(), folder, numbered(1).c_str());
}

}  // namespace backends
