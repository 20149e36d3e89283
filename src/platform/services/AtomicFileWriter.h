// Replaces a file so that, whatever happens to the process or the machine, the file under
// its name is either what it was before or the whole new content: the bytes go to a
// temporary file beside it (same folder, so the rename cannot cross file systems), are
// synced, renamed over the target, and the folder is synced so that the rename persists.
// The new file is private to its owner (0600).
// Temporaries are named "<target name>.part-XXXXXX", which no cache lookup takes for a
// video. A Stream takes the bytes as they come (a download on the HTTP worker); Write takes
// them whole.
//
// Given a trusted root (the data folder), the folders from it down to the target are opened
// one by one without following symbolic links (FolderBelow), so a link planted where a
// folder should be is refused instead of redirecting the write.
//
// Blocking; one thread at a time per stream, and per folder for the sweeps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/services/Error.h"

class AtomicFileWriter {
public:
    static constexpr const char* TEMP_MARK = ".part-";

    // One file being written. Destroyed before Commit, it removes its temporary; killed
    // with the process, it leaves it for RemoveStrayTemporaries.
    class Stream {
    public:
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        // After a failure only destruction is left.
        services::ErrorOr<> Append(std::span<const uint8_t> bytes);
        // Syncs the temporary, renames it over the target and syncs the folder.
        services::ErrorOr<> Commit();

    private:
        friend class AtomicFileWriter;
        Stream(int folderFd, int fd, std::filesystem::path target, std::string temporaryName);

        int _folderFd;
        int _fd;
        std::filesystem::path _target;
        std::string _temporaryName;
        bool _committed = false;
    };

    // Creates the temporary for `target`, which must lie below `root`, creating the missing
    // folders between them.
    static services::ErrorOr<std::unique_ptr<Stream>> Open(const std::filesystem::path& root,
                                                           const std::filesystem::path& target);

    // On failure the target is untouched and no temporary is left behind. Nothing below
    // `root` is trusted.
    static services::ErrorOr<> Write(const std::filesystem::path& root, const std::filesystem::path& target,
                                     std::span<const uint8_t> bytes);
    static services::ErrorOr<> Write(const std::filesystem::path& root, const std::filesystem::path& target,
                                     std::string_view text);

    static bool IsTemporaryName(const std::string& fileName);
    // Deletes the temporaries under `folder` (below `root`, any depth) that a killed process
    // left behind; a link on the way is refused with a log line. Call only where no write
    // into `folder` can be under way.
    static void RemoveStrayTemporaries(const std::filesystem::path& root,
                                       const std::filesystem::path& folder);
    // Deletes the temporaries of this one target (below `root`) only, including the
    // "<name>.tmp-XXXXXX" ones that earlier versions of the settings cache left beside it;
    // a link on the way is refused with a log line.
    static void RemoveStrayTemporariesOf(const std::filesystem::path& root,
                                         const std::filesystem::path& target);
};
