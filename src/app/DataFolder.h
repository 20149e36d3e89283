// Makes sure the persistent data folder exists and can be written, before any service
// opens a file in it.
#pragma once

#include <filesystem>

#include "platform/services/Error.h"

namespace app {

// Creates the folder if needed and proves it writable with a probe file; a folder on a
// full disk passes, with one log line. A failure names the folder and the reason.
services::ErrorOr<> PrepareDataFolder(const std::filesystem::path& folder);

}  // namespace app
