/*
 * Tests two folders placed relative to the binary for a marker file and returns the first that has
 * it, and reads the binary's own path from /proc.
 */
#include "app/BundleLocation.h"

#include <system_error>

#include "BuildConfig.h"

namespace app {

namespace fs = std::filesystem;

namespace {
// Every bundle has the playlist catalogue; a folder without it is something else.
constexpr const char* MARKER = "thumbnaildata.json";
}  // namespace

std::optional<fs::path> FindBundle(const fs::path& binary) {
    const fs::path folder = binary.parent_path();
    std::error_code error;
    // The order matters: a build folder's bundle wins over the installed one.
    for (const fs::path& candidate : {folder / "bundle", folder / build_config::INSTALLED_BUNDLE}) {
        if (fs::is_regular_file(candidate / MARKER, error)) {
            fs::path resolved = fs::weakly_canonical(candidate, error);
            // A path that cannot be resolved is still usable, so it is returned as built.
            return error ? candidate : resolved;
        }
    }
    return std::nullopt;
}

fs::path RunningBinary() {
    std::error_code error;
    fs::path binary = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : binary;
}

}  // namespace app
