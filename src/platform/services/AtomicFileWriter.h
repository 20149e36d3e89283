// Replaces a file so that, whatever happens to the process or the machine, the file under
// its name is either what it was before or the whole new content: the bytes go to a
// temporary file beside it (same folder, so the rename cannot cross file systems), are
// synced, renamed over the target, and the folder is synced so that the rename persists.
// The new file is private to its owner (0600).
// Temporaries are named "<target name>.part-XXXXXX", which no cache lookup takes for a
// video. Blocking; call from one thread at a time per folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

class AtomicFileWriter {
public:
    static constexpr const char* TEMP_MARK = ".part-";

    // Empty text on success, else a description of what failed; on failure the target is
    // untouched and no temporary is left behind.
    static std::string Write(const std::filesystem::path& target, std::span<const uint8_t> bytes);
    static std::string Write(const std::filesystem::path& target, std::string_view text);
    static bool IsTemporaryName(const std::string& fileName);
    // Deletes the temporaries under `root` (any depth) that a killed process left behind.
    static void RemoveStrayTemporaries(const std::filesystem::path& root);
    // Deletes the temporaries of this one target only, including the "<name>.tmp-XXXXXX"
    // ones that earlier versions of the settings cache left beside it.
    static void RemoveStrayTemporariesOf(const std::filesystem::path& target);
};
