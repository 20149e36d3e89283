#include "platform/services/FolderBelow.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace services {
namespace {

// Deeper than any layout of ours; a bound keeps a hostile tree from exhausting the stack.
constexpr int MAX_DEPTH = 32;

std::string Describe(const char* what, const fs::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }
    void reset(int fd) {
        if (_fd >= 0) ::close(_fd);
        _fd = fd;
    }

private:
    int _fd;
};

std::string LinkRefusal(const fs::path& path, const char* what) {
    return "Refused " + path.string() + ": a symbolic link where a " + what + " should be";
}

bool IsLink(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// Opens the folder `name` inside `folder`; a link there is refused with its own message.
int OpenChild(int folder, const std::string& name, const fs::path& path, std::string& error) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    const int failure = errno;
    if ((failure == ELOOP || failure == ENOTDIR) && IsLink(folder, name.c_str()))
        error = LinkRefusal(path, "folder");
    else
        error = Describe("Could not open the folder", path, failure);
    errno = failure;
    return -1;
}

// The names in `folder` other than "." and "..", read before anything is removed.
std::vector<std::string> Names(int folder) {
    std::vector<std::string> names;
    const int copy = ::dup(folder);
    if (copy < 0) return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Removes below `folder` each regular file whose name `matches` accepts, keeping the folders;
// with no `matches`, removes everything, folders included. Folders deeper than `maxDepth`
// are left alone.
std::string RemoveBelow(int folder, const fs::path& path,
                        const std::function<bool(const std::string&)>* matches, int depth, int maxDepth) {
    if (depth > MAX_DEPTH) return "Refused " + path.string() + ": folders nested too deep";
    std::string firstError;
    for (const std::string& name : Names(folder)) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::string error;
        if (S_ISDIR(info.st_mode)) {
            if (depth >= maxDepth) continue;
            Fd child(OpenChild(folder, name, path / name, error));
            if (child.get() >= 0) error = RemoveBelow(child.get(), path / name, matches, depth + 1, maxDepth);
            if (!matches && error.empty() && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                error = Describe("Could not delete", path / name, errno);
        } else if (!matches || (S_ISREG(info.st_mode) && (*matches)(name))) {
            if (::unlinkat(folder, name.c_str(), 0) != 0)
                error = Describe("Could not delete", path / name, errno);
        }
        if (firstError.empty()) firstError = error;
    }
    return firstError;
}

}  // namespace

FolderBelow::~FolderBelow() {
    if (_fd >= 0) ::close(_fd);
}

FolderBelow::FolderBelow(FolderBelow&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _missing(other._missing), _path(std::move(other._path)) {}

FolderBelow& FolderBelow::operator=(FolderBelow&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
        _missing = other._missing;
        _path = std::move(other._path);
    }
    return *this;
}

fs::path FolderBelow::Below(const fs::path& root, const fs::path& path) {
    if (root.empty()) return {};
    const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || *relative.begin() == "..") return {};
    return relative;
}

FolderBelow FolderBelow::Open(const fs::path& root, const fs::path& folder, bool create, std::string& error) {
    const fs::path relative = Below(root, folder);
    if (relative.empty()) {
        error = "Refused " + folder.string() + ": not inside " + root.string();
        return {};
    }
    Fd current(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0) {
        FolderBelow failed;
        failed._missing = errno == ENOENT;
        error = Describe("Could not open the folder", root, errno);
        return failed;
    }
    fs::path reached = root;
    for (const fs::path& part : relative) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        reached /= part;
        if (create && ::mkdirat(current.get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
            error = Describe("Could not create the folder", reached, errno);
            return {};
        }
        Fd next(OpenChild(current.get(), name, reached, error));
        if (next.get() < 0) {
            FolderBelow failed;
            failed._missing = errno == ENOENT;
            return failed;
        }
        current.reset(next.release());
    }
    return FolderBelow(current.release(), folder);
}

std::string FolderBelow::RemoveTree(const fs::path& root, const fs::path& folder) {
    const fs::path relative = Below(root, folder);
    if (relative.empty() || relative == ".")
        return "Refused " + folder.string() + ": not inside " + root.string();
    std::string error;
    FolderBelow parent = Open(root, folder.parent_path(), false, error);
    if (!parent.IsOpen()) return parent.missing() ? "not found" : error;
    const std::string name = folder.filename().string();
    struct stat info {};
    if (::fstatat(parent.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return "not found";
    if (!S_ISDIR(info.st_mode)) {
        return S_ISLNK(info.st_mode) ? LinkRefusal(folder, "folder") : "not found";
    }
    Fd self(OpenChild(parent.fd(), name, folder, error));
    if (self.get() < 0) return error;
    error = RemoveBelow(self.get(), folder, nullptr, 0, MAX_DEPTH);
    if (error.empty() && ::unlinkat(parent.fd(), name.c_str(), AT_REMOVEDIR) != 0)
        error = Describe("Could not delete", folder, errno);
    return error;
}

std::string FolderBelow::RemoveFile(const fs::path& root, const fs::path& file) {
    std::string error;
    FolderBelow folder = Open(root, file.parent_path(), false, error);
    if (!folder.IsOpen()) return folder.missing() ? "" : error;
    const std::string name = file.filename().string();
    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0 && errno != ENOENT)
        return Describe("Could not delete", file, errno);
    return "";
}

std::string FolderBelow::RemoveFiles(const fs::path& root, const fs::path& folder,
                                     const std::function<bool(const std::string&)>& matches,
                                     bool intoFolders) {
    std::string error;
    FolderBelow start = Open(root, folder, false, error);
    if (!start.IsOpen()) return start.missing() ? "" : error;
    return RemoveBelow(start.fd(), folder, &matches, 0, intoFolders ? MAX_DEPTH : 0);
}

int FolderBelow::OpenFile(const std::string& name, int flags, std::string& error) const {
    const int fd = ::openat(_fd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    const int failure = errno;
    if (failure == ELOOP)
        error = LinkRefusal(_path / name, "file");
    else if (failure != ENOENT || (flags & O_CREAT))
        error = Describe("Could not open", _path / name, failure);
    errno = failure;
    return -1;
}

std::optional<std::string> FolderBelow::ReadFile(const fs::path& root, const fs::path& file,
                                                 std::string& error, std::uintmax_t maxBytes) {
    FolderBelow folder = Open(root, file.parent_path(), false, error);
    if (!folder.IsOpen()) {
        if (folder.missing()) error.clear();
        return std::nullopt;
    }
    // Non-blocking so that a FIFO planted there cannot stall the caller.
    Fd in(folder.OpenFile(file.filename().string(), O_RDONLY | O_NONBLOCK, error));
    if (in.get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "Refused " + file.string() + ": not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = "Refused " + file.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n == 0) return content;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Describe("Could not read", file, errno);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

bool FolderBelow::HoldsFile(const fs::path& root, const fs::path& file, std::string& error) {
    FolderBelow folder = Open(root, file.parent_path(), false, error);
    if (!folder.IsOpen()) {
        if (folder.missing()) error.clear();
        return false;
    }
    const std::string name = file.filename().string();
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(info.st_mode)) error = LinkRefusal(file, "file");
    return S_ISREG(info.st_mode);
}

}  // namespace services
