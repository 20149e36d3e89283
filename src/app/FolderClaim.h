// This process's claim on its data folder: one running instance per folder, and nothing
// in its folders readable by other users of the machine.
//
// The lock is an exclusive flock() on "<folder>/.lock", held for the life of the claim.
// The kernel drops it when the process ends in any way, so a crashed or killed instance
// never leaves a stale lock behind. Claim() runs before any other file in the folder is
// opened: a refused start touches nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/services/Error.h"

namespace app {

class FolderClaim {
public:
    // Creates the folder (0700) if needed and takes its lock. Once it holds the lock it
    // makes the folder 0700, takes group and other access from what earlier runs left in
    // it, and sets the process's umask so that every file and folder made from now on is
    // private (0600, 0700). A refusal is one line naming the folder and the reason.
    static services::ErrorOr<std::unique_ptr<FolderClaim>> Claim(const std::filesystem::path& folder);

    // Makes `folder` 0700 and takes group and other access from everything in it, for the
    // app's other folders once the claim is held.
    static void MakePrivate(const std::filesystem::path& folder);

    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

private:
    explicit FolderClaim(int lockFd) : _lockFd(lockFd) {}

    int _lockFd;
};

}  // namespace app
