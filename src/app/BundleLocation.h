// Finds the resource bundle relative to the running binary: beside it in a build folder
// ("bundle"), or in the data folder of the prefix it was installed into
// ("../share/rhymes"), so an installed copy never depends on the folder it was built in.
#pragma once

#include <filesystem>
#include <optional>

namespace app {

// The bundle's folder, or empty when neither place holds one.
std::optional<std::filesystem::path> FindBundle(const std::filesystem::path& binary);

// The running binary, as the kernel names it.
std::filesystem::path RunningBinary();

}  // namespace app
