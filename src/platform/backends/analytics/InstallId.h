// The install id: a random 128-bit id made the first time this install records an
// event, and the random id of each event. Nothing in either comes from the device, so
// no line can be tied to a machine or a person; forgetting the install id (when a
// grown-up switches collection off) cuts the link between what was sent before and
// what is sent after.
#pragma once

#include <filesystem>
#include <string>

namespace backends {

// 32 lower-case hex digits from the system's random source.
std::string RandomId();

// The id stored in `file` (below `root`, reached without following a link), or a new one
// written there when the file is missing or does not hold an id. Not safe against a
// concurrent call on the same file.
std::string LoadInstallId(const std::filesystem::path& root, const std::filesystem::path& file);

// Removes the stored id, so that the next LoadInstallId makes a new one.
void ForgetInstallId(const std::filesystem::path& root, const std::filesystem::path& file);

}  // namespace backends
