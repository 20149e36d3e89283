#include "app/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/services/Log.h"

namespace app {

namespace {

// A full disk is an ordinary state, not an unusable folder: the app runs on what is there
// and its stores keep retrying their writes.
bool IsFull(int error) { return error == ENOSPC || error == EDQUOT; }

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
    // Permission bits do not tell the whole story (read-only mounts, ACLs): try it.
    const std::filesystem::path probe = folder / ".write-test";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (IsFull(errno)) return FullFolder(folder);
        return "the data folder " + folder.string() + " is not writable: " + std::strerror(errno);
    }
    const bool written = ::write(fd, "ok", 2) == 2;
    const int savedErrno = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written && IsFull(savedErrno)) return FullFolder(folder);
    if (!written)
        return "the data folder " + folder.string() + " is not writable: " + std::strerror(savedErrno);
    return {};
}

}  // namespace app
