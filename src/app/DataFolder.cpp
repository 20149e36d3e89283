#include "app/DataFolder.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/Log.h"

namespace app {

namespace {

// A full disk is an ordinary state, not an unusable folder: the app runs on what is there
// and its stores keep retrying their writes. The writer's failures end with the system's
// text for the error.
bool IsFull(const std::string& failure) {
    return failure.ends_with(std::strerror(ENOSPC)) || failure.ends_with(std::strerror(EDQUOT));
}

std::string FullFolder(const std::filesystem::path& folder) {
    services::Log::Error("the data folder " + folder.string() + " is full: running with what is stored");
    return {};
}

}  // namespace

std::string PrepareDataFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return "no data folder: set --data-dir, XDG_DATA_HOME or HOME";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot create the data folder " + folder.string() + ": " + error.message();
    if (!std::filesystem::is_directory(folder, error))
        return "the data folder " + folder.string() + " is not a folder";
    // Permission bits do not tell the whole story (read-only mounts, ACLs): try it. The
    // probe is a temporary that is never put in place, so it goes when the stream does.
    std::string failure;
    const auto probe = AtomicFileWriter::Open(folder, folder / ".write-test", failure);
    if (probe) failure = probe->Append(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("ok"), 2));
    if (IsFull(failure)) return FullFolder(folder);
    if (!failure.empty()) return "the data folder " + folder.string() + " is not writable: " + failure;
    return {};
}

}  // namespace app
