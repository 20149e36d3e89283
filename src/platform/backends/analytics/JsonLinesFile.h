// An append-only file of JSON lines with a size bound: when the next line would take
// the file past its bound, the file is renamed to name.1 (older copies shift up to
// name.<keep-1>, the oldest is removed) and a new file starts. The folders from `root`
// down to the file are opened without following links. Safe from any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/services/FolderBelow.h"

namespace backends {

class JsonLinesFile {
public:
    JsonLinesFile(std::filesystem::path root, std::filesystem::path path, std::uintmax_t maxBytes,
                  int keepFiles);
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // False when the line could not be written.
    bool Append(const std::string& line);

private:
    bool OpenLocked();
    void RotateLocked();

    const std::filesystem::path _root;
    const std::filesystem::path _path;
    const std::uintmax_t _maxBytes;
    const int _keepFiles;
    std::mutex _mutex;
    services::FolderBelow _folder;
    std::FILE* _file = nullptr;
    std::uintmax_t _size = 0;
    // Why the file last failed to open, told once.
    std::string _lastError;
};

}  // namespace backends
