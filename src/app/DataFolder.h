// Makes sure the persistent data folder exists and can be written, before any service
// opens a file in it.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// Creates the folder if needed and proves it writable with a probe file; a folder on a
// full disk passes, with one log line. Returns an empty string on success, else a
// message naming the folder and the reason.
std::string PrepareDataFolder(const std::filesystem::path& folder);

}  // namespace app
