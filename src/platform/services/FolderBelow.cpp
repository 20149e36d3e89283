/*
 * Opens, reads and deletes below a root without following links under it. The static operations go
 * through Open, which checks the path with Below and then walks it one name at a time, each openat
 * starting from the folder opened just before. They then act on the last name relative to the
 * folder reached, so the kernel does not resolve the whole path again. Both bulk deletions share
 * RemoveBelow, which RemoveTree runs without a matcher and RemoveFiles with one.
 */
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

Error Describe(const char* what, const fs::path& path, int error) {
    return Error::FromErrno(std::string(what) + " " + path.string(), error);
}

// Owns one descriptor and closes it on whatever path leaves the scope, early error returns
// included; a negative value owns nothing.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }
    // Leaves -1 behind, so the destructor does not close a descriptor that now belongs to someone
    // else.
    int release() { return std::exchange(_fd, -1); }
    void reset(int fd) {
        if (_fd >= 0) ::close(_fd);
        _fd = fd;
    }

private:
    int _fd;
};

Error LinkRefusal(const fs::path& path, const char* what) {
    return {"Refused " + path.string() + ": a symbolic link where a " + what + " should be", ELOOP};
}

Error Outside(const fs::path& root, const fs::path& path) {
    return {"Refused " + path.string() + ": not inside " + root.string(), EINVAL};
}

// Looks at the entry itself, not at what it points to. An entry that cannot be examined counts as
// no link.
bool IsLink(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// Opens the folder `name` inside `folder`; a link there is refused with its own message.
ErrorOr<int> OpenChild(int folder, const std::string& name, const fs::path& path) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    // Kept before IsLink runs, since its fstatat may overwrite errno.
    const int failure = errno;
    // With O_DIRECTORY and O_NOFOLLOW together, Linux can report a link as ENOTDIR, the same code
    // a plain file gives, so a second look is needed to tell the two apart.
    if ((failure == ELOOP || failure == ENOTDIR) && IsLink(folder, name.c_str()))
        return Fail(LinkRefusal(path, "folder"));
    return Fail(Describe("Could not open the folder", path, failure));
}

// The names in `folder` other than "." and "..", read before anything is removed.
std::vector<std::string> Names(int folder) {
    std::vector<std::string> names;
    // closedir also closes the descriptor given to fdopendir, so it gets a copy and the caller's
    // stays open. Both share one read position, hence the rewind: without it a second listing
    // would start where the first ended.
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
ErrorOr<> RemoveBelow(int folder, const fs::path& path,
                      const std::function<bool(const std::string&)>* matches, int depth, int maxDepth) {
    if (depth > MAX_DEPTH) return Fail("Refused " + path.string() + ": folders nested too deep", ELOOP);
    // Keeps the first failure only; the loop goes on, so one stubborn entry does not stop the
    // others from being removed.
    ErrorOr<> first;
    for (const std::string& name : Names(folder)) {
        struct stat info {};
        // An entry that has vanished since the names were read, or cannot be examined, is passed
        // over and not reported.
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        ErrorOr<> done;
        if (S_ISDIR(info.st_mode)) {
            // The starting folder has depth 0, so a maxDepth of 0 skips its subfolders. With 32,
            // folders down to 32 levels below the start are entered. A folder one level further
            // stays; when everything is to be removed, deleting its parent then fails as not
            // empty, and that is the error returned.
            if (depth >= maxDepth) continue;
            const ErrorOr<int> opened = OpenChild(folder, name, path / name);
            if (opened) {
                Fd child(*opened);
                done = RemoveBelow(child.get(), path / name, matches, depth + 1, maxDepth);
            } else {
                done = Fail(opened.error());
            }
            // AT_REMOVEDIR takes only an empty folder, so this runs after the contents went
            // without an error; otherwise the original cause would be replaced by "not empty".
            if (!matches && done && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                done = Fail(Describe("Could not delete", path / name, errno));
        } else if (!matches || (S_ISREG(info.st_mode) && (*matches)(name))) {
            // Deletes a link as a link, leaving its target alone. With a matcher links do not get
            // here, as they are not regular files.
            if (::unlinkat(folder, name.c_str(), 0) != 0)
                done = Fail(Describe("Could not delete", path / name, errno));
        }
        if (first && !done) first = std::move(done);
    }
    return first;
}

}  // namespace

FolderBelow::~FolderBelow() {
    if (_fd >= 0) ::close(_fd);
}

// The source is left with -1, so only one of the two objects closes the descriptor.
FolderBelow::FolderBelow(FolderBelow&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _path(std::move(other._path)) {}

FolderBelow& FolderBelow::operator=(FolderBelow&& other) noexcept {
    // Assigning an object to itself would otherwise close its descriptor and keep the closed
    // number.
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
        _path = std::move(other._path);
    }
    return *this;
}

// Works on the text alone and does not touch the disk; links are caught later, in Open. With root
// /data, /data/a/../b gives "b", /data gives ".", and /data/../etc gives "../etc", which is turned
// into empty.
fs::path FolderBelow::Below(const fs::path& root, const fs::path& path) {
    if (root.empty()) return {};
    const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || *relative.begin() == "..") return {};
    return relative;
}

ErrorOr<FolderBelow> FolderBelow::Open(const fs::path& root, const fs::path& folder, bool create) {
    const fs::path relative = Below(root, folder);
    if (relative.empty()) return Fail(Outside(root, folder));
    // The root alone is opened by its full path and without O_NOFOLLOW, so it may itself be a
    // link.
    Fd current(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0) return Fail(Describe("Could not open the folder", root, errno));
    fs::path reached = root;
    for (const fs::path& part : relative) {
        const std::string name = part.string();
        // "." is what Below gives for the root itself, and a trailing slash leaves an empty last
        // part; neither is a step to take.
        if (name.empty() || name == ".") continue;
        reached /= part;
        // EEXIST says only that something has the name, possibly a file or a link; OpenChild
        // decides whether it is a folder.
        if (create && ::mkdirat(current.get(), name.c_str(), 0755) != 0 && errno != EEXIST)
            return Fail(Describe("Could not create the folder", reached, errno));
        const ErrorOr<int> next = OpenChild(current.get(), name, reached);
        if (!next) return Fail(next.error());
        // Closes the folder before it, so one descriptor is held between steps however long the
        // path is.
        current.reset(*next);
    }
    return FolderBelow(current.release(), folder);
}

ErrorOr<> FolderBelow::RemoveTree(const fs::path& root, const fs::path& folder) {
    const fs::path relative = Below(root, folder);
    // Refusing "." keeps the root itself from being deleted.
    if (relative.empty() || relative == ".") return Fail(Outside(root, folder));
    const Error notFound{"Could not delete " + folder.string() + ": not found", ENOENT};
    // The parent is opened because a folder is removed by its name within its parent, once it has
    // been emptied.
    const ErrorOr<FolderBelow> parent = Open(root, folder.parent_path(), false);
    if (!parent) return Fail(parent.error().code == ENOENT ? notFound : parent.error());
    const std::string name = folder.filename().string();
    struct stat info {};
    if (::fstatat(parent->fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Fail(notFound);
    // A plain file under that name counts as "not found", while a link is refused with ELOOP.
    if (!S_ISDIR(info.st_mode)) return Fail(S_ISLNK(info.st_mode) ? LinkRefusal(folder, "folder") : notFound);
    const ErrorOr<int> opened = OpenChild(parent->fd(), name, folder);
    if (!opened) return Fail(opened.error());
    Fd self(*opened);
    if (ErrorOr<> removed = RemoveBelow(self.get(), folder, nullptr, 0, MAX_DEPTH); !removed) return removed;
    if (::unlinkat(parent->fd(), name.c_str(), AT_REMOVEDIR) != 0)
        return Fail(Describe("Could not delete", folder, errno));
    return {};
}

ErrorOr<> FolderBelow::RemoveFile(const fs::path& root, const fs::path& file) {
    const ErrorOr<FolderBelow> folder = Open(root, file.parent_path(), false);
    if (!folder) {
        // A missing folder on the way means the file is gone already, which is the result wanted.
        if (folder.error().code == ENOENT) return {};
        return Fail(folder.error());
    }
    const std::string name = file.filename().string();
    if (::unlinkat(folder->fd(), name.c_str(), 0) != 0 && errno != ENOENT)
        return Fail(Describe("Could not delete", file, errno));
    return {};
}

ErrorOr<> FolderBelow::RemoveFiles(const fs::path& root, const fs::path& folder,
                                   const std::function<bool(const std::string&)>& matches, bool intoFolders) {
    const ErrorOr<FolderBelow> start = Open(root, folder, false);
    if (!start) {
        if (start.error().code == ENOENT) return {};
        return Fail(start.error());
    }
    return RemoveBelow(start->fd(), folder, &matches, 0, intoFolders ? MAX_DEPTH : 0);
}

// Qualified because the plain name would find this member and hide the helper.
std::vector<std::string> FolderBelow::Names() const { return services::Names(_fd); }

ErrorOr<int> FolderBelow::OpenFile(const std::string& name, int flags) const {
    const int fd = ::openat(_fd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // With O_NOFOLLOW, openat reports ELOOP for a link at the name itself.
    if (errno == ELOOP) return Fail(LinkRefusal(_path / name, "file"));
    return Fail(Describe("Could not open", _path / name, errno));
}

ErrorOr<std::optional<std::string>> FolderBelow::ReadFile(const fs::path& root, const fs::path& file,
                                                          std::uintmax_t maxBytes) {
    const ErrorOr<FolderBelow> folder = Open(root, file.parent_path(), false);
    if (!folder) {
        if (folder.error().code == ENOENT) return std::nullopt;
        return Fail(folder.error());
    }
    // Non-blocking so that a FIFO planted there cannot stall the caller.
    const ErrorOr<int> opened = folder->OpenFile(file.filename().string(), O_RDONLY | O_NONBLOCK);
    if (!opened) {
        if (opened.error().code == ENOENT) return std::nullopt;
        return Fail(opened.error());
    }
    Fd in(*opened);
    struct stat info {};
    // Asks the open descriptor, not the name, so the file examined is the one read even if the
    // name is replaced meanwhile. A FIFO or a folder opens without an error and is turned away
    // here.
    if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Fail("Refused " + file.string() + ": not a regular file", EINVAL);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return Fail("Refused " + file.string() + ": larger than " + std::to_string(maxBytes) + " bytes",
                    EFBIG);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n == 0) return content;
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(Describe("Could not read", file, errno));
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

ErrorOr<bool> FolderBelow::HoldsFile(const fs::path& root, const fs::path& file) {
    const ErrorOr<FolderBelow> folder = Open(root, file.parent_path(), false);
    if (!folder) {
        if (folder.error().code == ENOENT) return false;
        return Fail(folder.error());
    }
    const std::string name = file.filename().string();
    struct stat info {};
    // Any failure to examine the name reads as "no file", not as an error. A folder there also
    // gives false, by the last line.
    if (::fstatat(folder->fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(info.st_mode)) return Fail(LinkRefusal(file, "file"));
    return S_ISREG(info.st_mode);
}

}  // namespace services
