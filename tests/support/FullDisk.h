// A small real filesystem (a tmpfs) mounted on a folder (a fresh one unless given), which
// a test fills to the last byte and empties again. Mounting needs root; `mounted()` is false (with
// `reason()`) where the test may not mount, and the test skips. Unmounted when the object goes.
#pragma once

#include <filesystem>
#include <string>

#include "support/TempFolder.h"

namespace support {

class FullDisk {
public:
    explicit FullDisk(size_t bytes, std::filesystem::path at = {});
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return _mounted; }
    const std::string& reason() const { return _reason; }
    const std::filesystem::path& path() const { return _path; }

    // Takes every free byte; Free() gives them back.
    void Fill();
    void Free();

private:
    TempFolder _folder;
    std::filesystem::path _path;
    bool _mounted = false;
    std::string _reason;
};

}  // namespace support
