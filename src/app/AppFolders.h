// The folders the app keeps its files in. By default they follow the XDG base directory
// layout, each kind of file in its own place; `--data-dir` puts all four in one folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace app {

struct AppFolders {
    std::filesystem::path config;  // push.json, analytics.json: written by people
    std::filesystem::path data;    // the preference store and the downloaded videos
    std::filesystem::path cache;   // what can be fetched again: promo list and images, remote settings
    std::filesystem::path state;   // the analytics files and their outbox
};

// All four in `folder`.
AppFolders SingleFolder(const std::filesystem::path& folder);

// Reads an environment variable; null when it is unset.
using GetEnvironment = std::function<const char*(const char*)>;

// $XDG_CONFIG_HOME/rhymes, $XDG_DATA_HOME/rhymes, $XDG_CACHE_HOME/rhymes and
// $XDG_STATE_HOME/rhymes, each falling back to its default under $HOME when unset, empty
// or relative. Empty when HOME is needed and not set.
std::optional<AppFolders> XdgFolders(const GetEnvironment& getenv);

}  // namespace app
