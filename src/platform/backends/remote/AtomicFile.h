// Replaces a file so that a reader, or the next start after a crash, sees either the old
// contents or the new ones, never a mix: write a temporary file beside the target, sync
// it, rename it over the target, then sync the folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace backends {

// Empty on success, otherwise what failed.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view contents);

}  // namespace backends
