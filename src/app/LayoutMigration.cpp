/*
 * Moves files that lie in the data folder to the separate config, cache and state folders, one
 * kind at a time. A kind moves as a whole or not at all: when a step fails, MoveKind() puts back
 * what it moved and points that folder of AppFolders at the data folder. Callers must therefore
 * use the paths as they stand after MoveToSeparateFolders().
 */
#include "app/LayoutMigration.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backends/remote/JsonRemoteSettings.h"
#include "platform/services/Error.h"
#include "platform/services/Log.h"
#include "promo/PromoApps.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The member pointer lets MoveKind() both read the kind's folder and change it in the caller's
// AppFolders.
struct Kind {
    fs::path AppFolders::*folder;
    std::vector<std::string> names;
};

// lstat() does not follow links, so even a dangling link counts as present.
bool Exists(const fs::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsLink(const fs::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The rename never replaces: a file already at the new place wins and the old one stays.
services::ErrorOr<> Move(const fs::path& from, const fs::path& to) {
    // A rename cannot cross file systems: it then fails with EXDEV, and MoveKind() falls back to
    // the data folder.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    return services::Fail(
        services::Error::FromErrno("cannot move " + from.string() + " to " + to.string(), errno));
}

void MoveKind(AppFolders& folders, const Kind& kind) {
    fs::path& target = folders.*kind.folder;
    // With one folder for everything, source and target are the same and there is nothing to move.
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
    // Returns before the target is created, so a fresh start makes no folder here.
    if (present.empty()) return;

    std::error_code error;
    fs::create_directories(target, error);
    services::ErrorOr<> moving;
    if (error)
        moving = services::Fail("cannot create " + target.string() + ": " + error.message(), error.value());
    std::vector<std::string> moved;
    for (const std::string& name : present) {
        if (!moving) break;
        if (Exists(target / name)) {
            services::Log::Info("kept " + (folders.data / name).string() + ": " + (target / name).string() +
                                " is already there");
            // Left out of moved, so a later failure does not drag the target's own file back.
            continue;
        }
        moving = Move(folders.data / name, target / name);
        if (!moving) break;
        moved.push_back(name);
    }
    if (moving) {
        for (const std::string& name : moved)
            services::Log::Info("moved " + (folders.data / name).string() + " to " +
                                (target / name).string());
        return;
    }
    // If push.json has moved and analytics.json fails, push.json returns here. The results are
    // dropped, as the first failure is the one to report.
    for (const std::string& name : moved) (void)Move(target / name, folders.data / name);
    services::Log::Error(moving.error().message + "; the files stay in " + folders.data.string());
    target = folders.data;
}

}  // namespace

// Has to run before anything opens files in these folders, since both the files and the paths may
// change.
void MoveToSeparateFolders(AppFolders& folders) {
    const Kind kinds[] = {
        {&AppFolders::config, {"push.json", "analytics.json"}},
        {&AppFolders::cache,
         {promo::PromoApps::CACHE_FILE, promo::PromoApps::CACHE_FOLDER,
          backends::JsonRemoteSettings::CACHE_FILE_NAME}},
        {&AppFolders::state, {"analytics"}},
    };
    // Kinds are independent: a failure in one leaves the others free to move.
    for (const Kind& kind : kinds) MoveKind(folders, kind);
}

}  // namespace app
