#include "app/LayoutMigration.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backends/remote/JsonRemoteSettings.h"
#include "platform/services/Log.h"
#include "promo/PromoApps.h"

namespace app {

namespace fs = std::filesystem;

namespace {

struct Kind {
    fs::path AppFolders::*folder;
    std::vector<std::string> names;
};

bool Exists(const fs::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsLink(const fs::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The rename never replaces: a file already at the new place wins and the old one stays.
bool Move(const fs::path& from, const fs::path& to, std::string& why) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    why = std::strerror(errno);
    return false;
}

void MoveKind(AppFolders& folders, const Kind& kind) {
    fs::path& target = folders.*kind.folder;
    if (target == folders.data) return;
    std::vector<std::string> present;
    for (const std::string& name : kind.names) {
        // A link would carry its target along: it stays unused where it is, and the new
        // folder starts without it.
        if (IsLink(folders.data / name))
            services::Log::Error("kept " + (folders.data / name).string() +
                                 " where it is: a symbolic link where a file or folder should be");
        else if (Exists(folders.data / name))
            present.push_back(name);
    }
    if (present.empty()) return;

    std::error_code error;
    fs::create_directories(target, error);
    std::string why = error ? error.message() : "";
    std::vector<std::string> moved;
    for (const std::string& name : present) {
        if (!why.empty()) break;
        if (Exists(target / name)) {
            services::Log::Info("kept " + (folders.data / name).string() + ": " + (target / name).string() +
                                " is already there");
            continue;
        }
        if (!Move(folders.data / name, target / name, why)) break;
        moved.push_back(name);
    }
    if (why.empty()) {
        for (const std::string& name : moved)
            services::Log::Info("moved " + (folders.data / name).string() + " to " +
                                (target / name).string());
        return;
    }
    std::string ignored;
    for (const std::string& name : moved) Move(target / name, folders.data / name, ignored);
    services::Log::Error("cannot move files to " + target.string() + " (" + why + "); they stay in " +
                         folders.data.string());
    target = folders.data;
}

}  // namespace

void MoveToSeparateFolders(AppFolders& folders) {
    const Kind kinds[] = {
        {&AppFolders::config, {"push.json", "analytics.json"}},
        {&AppFolders::cache,
         {promo::PromoApps::CACHE_FILE, promo::PromoApps::CACHE_FOLDER,
          backends::JsonRemoteSettings::CACHE_FILE_NAME}},
        {&AppFolders::state, {"analytics"}},
    };
    for (const Kind& kind : kinds) MoveKind(folders, kind);
}

}  // namespace app
