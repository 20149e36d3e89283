/*
 * Replaces a file's contents through a temporary file that is written, synced and then renamed
 * over the target, so readers see the old or the new contents whole. An empty result means
 * success, otherwise it holds the reason.
 */
#include "platform/backends/remote/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace backends {

namespace {

std::string Failure(const char* step, const std::filesystem::path& path) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        // A write may be partial: if 4 of 10 bytes go out, the loop continues with the other 6.
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view contents) {
    // Kept in the target's folder because rename cannot cross file systems. mkstemp fills in the
    // X's in place.
    std::string temp = target.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Failure("cannot create a file beside", target);
    // Synced before the rename, or a crash could leave the target's name on incomplete data.
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    std::string error = ok ? "" : Failure("cannot write", temp);
    // Closes even after a failed write, whose error is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = Failure("cannot close", temp);
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = Failure("cannot replace", target);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return error;
    }
    // Syncing the folder makes the rename itself durable; a bare file name has no parent, hence
    // ".".
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace backends
