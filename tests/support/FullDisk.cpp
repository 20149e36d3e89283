/*
 * Mounts a size-limited tmpfs and uses up its space with one filler file, which Free() deletes. A
 * failed mount is kept as a reason instead of thrown.
 */
#include "support/FullDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace support {

namespace {
constexpr const char* FILLER = ".filler";
}  // namespace

FullDisk::FullDisk(size_t bytes, std::filesystem::path at)
    : _path(at.empty() ? _folder.path() : std::move(at)) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", _path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
        _mounted = true;
    else
        _reason = std::string("cannot mount a small filesystem here: ") + std::strerror(errno);
}

FullDisk::~FullDisk() {
    // Detaching succeeds even while files there are still open.
    if (_mounted) ::umount2(_path.c_str(), MNT_DETACH);
}

void FullDisk::Fill() {
    const int fd = ::open((path() / FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // Big blocks first, then single bytes for the last partial page.
    const std::vector<char> block(64 * 1024, 0);
    // A write that fails or falls short ends each pass, so the single bytes take what a 65536-byte
    // block could not.
    for (size_t size : {block.size(), size_t{1}})
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    ::close(fd);
}

void FullDisk::Free() { ::unlink((path() / FILLER).c_str()); }

}  // namespace support
