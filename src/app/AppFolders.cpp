/*
 * Works out the four folder paths, either one path used four times or one path per kind of file,
 * and creates nothing on disk. XdgFolders takes the environment as a function, so a caller can
 * supply its own values.
 */
#include "app/AppFolders.h"

namespace app {

namespace fs = std::filesystem;

namespace {
constexpr const char* APP_FOLDER = "rhymes";

std::optional<fs::path> BaseFolder(const GetEnvironment& getenv, const char* variable,
                                   const fs::path& fallback) {
    // Relative values are invalid by the base directory rules and are ignored.
    if (const char* value = getenv(variable); value && *value && fs::path(value).is_absolute())
        return fs::path(value) / APP_FOLDER;
    // Reached only when the variable gave nothing usable, so HOME may be missing if all four
    // variables are set.
    const char* home = getenv("HOME");
    if (!home || !*home) return std::nullopt;
    // With HOME=/h and XDG_DATA_HOME unset, the data folder is /h/.local/share/rhymes.
    return fs::path(home) / fallback / APP_FOLDER;
}
}  // namespace

AppFolders SingleFolder(const fs::path& folder) { return {folder, folder, folder, folder}; }

std::optional<AppFolders> XdgFolders(const GetEnvironment& getenv) {
    auto config = BaseFolder(getenv, "XDG_CONFIG_HOME", ".config");
    auto data = BaseFolder(getenv, "XDG_DATA_HOME", ".local/share");
    auto cache = BaseFolder(getenv, "XDG_CACHE_HOME", ".cache");
    auto state = BaseFolder(getenv, "XDG_STATE_HOME", ".local/state");
    if (!config || !data || !cache || !state) return std::nullopt;
    return AppFolders{*config, *data, *cache, *state};
}

}  // namespace app
