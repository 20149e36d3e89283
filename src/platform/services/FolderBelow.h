// Folders reached from a trusted root (the data folder) one name at a time, never through a
// symbolic link: every step is an openat with O_NOFOLLOW relative to the folder before it,
// so a link planted where a folder should be is refused instead of leading the caller to
// another part of the disk. Paths handed in must lie lexically below the root.
//
// Blocking file-system calls; safe from any thread as long as one folder is not changed by
// two callers at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Error.h"

namespace services {

class FolderBelow {
public:
    FolderBelow() = default;
    ~FolderBelow();
    FolderBelow(FolderBelow&& other) noexcept;
    FolderBelow& operator=(FolderBelow&& other) noexcept;
    FolderBelow(const FolderBelow&) = delete;
    FolderBelow& operator=(const FolderBelow&) = delete;

    // Opens `folder` (root itself or a folder below it), creating the missing ones when
    // `create` is set. A step where nothing is found fails with the code ENOENT, a link
    // with ELOOP.
    static ErrorOr<FolderBelow> Open(const std::filesystem::path& root, const std::filesystem::path& folder,
                                     bool create);

    int fd() const { return _fd; }
    const std::filesystem::path& path() const { return _path; }

    // Opens the file `name` in this folder with `flags` (O_NOFOLLOW and O_CLOEXEC added;
    // created 0600 with O_CREAT) and returns its descriptor. A link there is refused with
    // its own message (code ELOOP); nothing there fails with ENOENT.
    ErrorOr<int> OpenFile(const std::string& name, int flags) const;
    // The names in this folder other than "." and "..", whatever they are.
    std::vector<std::string> Names() const;

    // The content of the regular file `file` below `root`, read without following a link;
    // a file larger than `maxBytes` is refused unread. Nothing (and no error) when nothing
    // is there at all.
    static ErrorOr<std::optional<std::string>> ReadFile(const std::filesystem::path& root,
                                                        const std::filesystem::path& file,
                                                        std::uintmax_t maxBytes = UINTMAX_MAX);
    // Whether a regular file lies at `file` below `root`, reached without a link; fails when
    // a link stands at it or on the way, or a folder on the way cannot be opened.
    static ErrorOr<bool> HoldsFile(const std::filesystem::path& root, const std::filesystem::path& file);

    // Deletes `folder` below `root` with all it holds, links removed as links. Fails with
    // ENOENT when there is no such folder.
    static ErrorOr<> RemoveTree(const std::filesystem::path& root, const std::filesystem::path& folder);
    // Deletes the file (or link) `file` below `root`; nothing there is a success.
    static ErrorOr<> RemoveFile(const std::filesystem::path& root, const std::filesystem::path& file);
    // Deletes the regular files in `folder` (and, with `intoFolders`, in the folders under
    // it, at any depth) whose name `matches` accepts. Links are neither followed nor
    // removed. Fails with the first thing that could not be done; the rest is still tried.
    static ErrorOr<> RemoveFiles(const std::filesystem::path& root, const std::filesystem::path& folder,
                                 const std::function<bool(const std::string&)>& matches,
                                 bool intoFolders = true);

    // `path` as a path relative to `root`, if it lies below it (or is it: "."); empty otherwise.
    static std::filesystem::path Below(const std::filesystem::path& root, const std::filesystem::path& path);

private:
    FolderBelow(int fd, std::filesystem::path path) : _fd(fd), _path(std::move(path)) {}

    int _fd = -1;
    std::filesystem::path _path;
};

}  // namespace services
