// A file written as a stream and put in place whole. The bytes go to a temporary
// "<name>.part-XXXXXX" beside the target (same folder, so the rename cannot cross file
// systems); Commit syncs it, renames it over the target and syncs the folder, so that
// whatever happens to the process or the machine the target is either what it was before
// or the whole new content. The folders from the trusted root down to the target are
// opened without following symbolic links (FolderBelow). A stream destroyed before Commit
// removes its temporary; one killed with the process leaves it for RemoveTemporaries.
//
// Blocking; one thread at a time per stream (the HTTP worker streams a download into one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace services {

class AtomicFileStream {
public:
    static constexpr const char* TEMP_MARK = ".part-";

    // Creates the temporary for `target`, which must lie below `root`, creating the missing
    // folders between them. nullptr on failure, with `error` saying why.
    static std::unique_ptr<AtomicFileStream> Create(const std::filesystem::path& root,
                                                    const std::filesystem::path& target, std::string& error);
    // Create, Append and Commit of the whole of `bytes`; empty text on success.
    static std::string Write(const std::filesystem::path& root, const std::filesystem::path& target,
                             std::span<const uint8_t> bytes);

    ~AtomicFileStream();
    AtomicFileStream(const AtomicFileStream&) = delete;
    AtomicFileStream& operator=(const AtomicFileStream&) = delete;

    // Empty text on success, else what failed; after a failure only destruction is left.
    std::string Append(std::span<const uint8_t> bytes);
    std::string Commit();
    uint64_t size() const { return _size; }

    // Whether `fileName` is a temporary of this writer.
    static bool IsTemporaryName(const std::string& fileName);
    // Deletes, below `root`, the temporaries under `folder` (any depth) that a killed process
    // left behind. Call only where no write into `folder` can be under way.
    static void RemoveTemporaries(const std::filesystem::path& root, const std::filesystem::path& folder);

private:
    AtomicFileStream(int folderFd, int fd, std::filesystem::path target, std::string temporaryName);

    int _folderFd;
    int _fd;
    std::filesystem::path _target;
    std::string _temporaryName;
    uint64_t _size = 0;
    bool _committed = false;
};

}  // namespace services
