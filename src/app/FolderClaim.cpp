#include "app/FolderClaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/services/Log.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr mode_t GROUP_AND_OTHERS = S_IRWXG | S_IRWXO;

// Every missing folder on the way is made 0700, as the XDG base directory layout asks of
// the folders an app creates ($XDG_DATA_HOME, ~/.local); those already there keep their modes.
void CreateMissingPrivately(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), S_IRWXU);
    }
}

}  // namespace

services::ErrorOr<std::unique_ptr<FolderClaim>> FolderClaim::Claim(const fs::path& folder) {
    using services::Fail;
    if (folder.empty()) return Fail("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
    std::error_code error;
    if (folder.has_parent_path()) CreateMissingPrivately(folder.parent_path());
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return Fail(services::Error::FromErrno("cannot create the data folder " + folder.string(), errno));
    const fs::path lockFile = folder / ".lock";
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == ELOOP) {
        // The lock is ours to make: the link goes (its target is not touched) and a file takes its place.
        services::Log::Error("Replaced " + lockFile.string() + ": a symbolic link where a file should be");
        if (::unlink(lockFile.c_str()) == 0)
            fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        S_IRUSR | S_IWUSR);
    }
    if (fd < 0) {
        const int reason = errno;
        if (!fs::is_directory(folder, error))
            return Fail("the data folder " + folder.string() + " is not a folder", ENOTDIR);
        return Fail(
            services::Error::FromErrno("the data folder " + folder.string() + " is not writable", reason));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK)
            return Fail("already running with the data folder " + folder.string(), reason);
        return Fail(services::Error::FromErrno("cannot lock the data folder " + folder.string(), reason));
    }
    ::umask(GROUP_AND_OTHERS);
    MakePrivate(folder);
    return std::unique_ptr<FolderClaim>(new FolderClaim(fd));
}

// Symbolic links are left alone: their targets are not the folder's to change.
void FolderClaim::MakePrivate(const fs::path& folder) {
    ::chmod(folder.c_str(), S_IRWXU);
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0 || S_ISLNK(status.st_mode)) continue;
        // For example, 0644 becomes 0600 and 0755 becomes 0700; the owner's bits stay.
        if ((status.st_mode & GROUP_AND_OTHERS) != 0)
            ::chmod(it->path().c_str(), status.st_mode & 07777 & ~GROUP_AND_OTHERS);
    }
}

FolderClaim::~FolderClaim() { ::close(_lockFd); }

}  // namespace app
