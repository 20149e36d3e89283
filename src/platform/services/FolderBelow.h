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
    // `create` is set. On failure the result is not open and `error` says why.
    static FolderBelow Open(const std::filesystem::path& root, const std::filesystem::path& folder,
                            bool create, std::string& error);

    bool IsOpen() const { return _fd >= 0; }
    // Whether a failed Open found nothing at some step (as opposed to a refusal or an error).
    bool missing() const { return _missing; }
    int fd() const { return _fd; }
    const std::filesystem::path& path() const { return _path; }

    // Opens the file `name` in this folder with `flags` (O_NOFOLLOW and O_CLOEXEC added;
    // created 0600 with O_CREAT). A link there is refused with its own message. -1 on
    // failure, with `error` saying why (empty when O_CREAT is not set and nothing is there).
    int OpenFile(const std::string& name, int flags, std::string& error) const;

    // The content of the regular file `file` below `root`, read without following a link;
    // a file larger than `maxBytes` is refused unread. Nothing when there is none, with
    // `error` left empty when nothing is there at all.
    static std::optional<std::string> ReadFile(const std::filesystem::path& root,
                                               const std::filesystem::path& file, std::string& error,
                                               std::uintmax_t maxBytes = UINTMAX_MAX);
    // Whether a regular file lies at `file` below `root`, reached without a link; `error`
    // says why not when something other than nothing stands in the way.
    static bool HoldsFile(const std::filesystem::path& root, const std::filesystem::path& file,
                          std::string& error);

    // Deletes `folder` below `root` with all it holds, links removed as links. Empty text on
    // success; "not found" when there is no such folder.
    static std::string RemoveTree(const std::filesystem::path& root, const std::filesystem::path& folder);
    // Deletes the file (or link) `file` below `root`. Empty text on success or when nothing
    // is there.
    static std::string RemoveFile(const std::filesystem::path& root, const std::filesystem::path& file);
    // Deletes the regular files in `folder` (and, with `intoFolders`, in the folders under
    // it, at any depth) whose name `matches` accepts. Links are neither followed nor
    // removed. Returns what could not be done, if anything.
    static std::string RemoveFiles(const std::filesystem::path& root, const std::filesystem::path& folder,
                                   const std::function<bool(const std::string&)>& matches,
                                   bool intoFolders = true);

    // `path` as a path relative to `root`, if it lies below it (or is it: "."); empty otherwise.
    static std::filesystem::path Below(const std::filesystem::path& root, const std::filesystem::path& path);

private:
    FolderBelow(int fd, std::filesystem::path path) : _fd(fd), _path(std::move(path)) {}

    int _fd = -1;
    bool _missing = false;
    std::filesystem::path _path;
};

}  // namespace services
