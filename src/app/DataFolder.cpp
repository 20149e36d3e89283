#include "app/DataFolder.h"

#include <cerrno>
#include <system_error>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/Log.h"

namespace app {

services::ErrorOr<> PrepareDataFolder(const std::filesystem::path& folder) {
    using services::Fail;
    if (folder.empty()) return Fail("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Fail("cannot create the data folder " + folder.string() + ": " + error.message(),
                    error.value());
    if (!std::filesystem::is_directory(folder, error))
        return Fail("the data folder " + folder.string() + " is not a folder", ENOTDIR);
    // Permission bits do not tell the whole story (read-only mounts, ACLs): try it. The
    // probe is a temporary that is never put in place, so it goes when the stream does.
    const auto probe = AtomicFileWriter::Open(folder, folder / ".write-test");
    const auto probed =
        probe ? (*probe)->Append(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("ok"), 2))
              : services::Fail(probe.error());
    if (probed) return {};
    // A full disk is an ordinary state, not an unusable folder: the app runs on what is
    // there and its stores keep retrying their writes.
    if (probed.error().IsDiskFull()) {
        services::Log::Error("the data folder " + folder.string() + " is full: running with what is stored");
        return {};
    }
    return Fail("the data folder " + folder.string() + " is not writable: " + probed.error().message,
                probed.error().code);
}

}  // namespace app
