/*
 * A worker thread sleeps until a flag is set, then opens the file and calls fdatasync on it.
 * Request and the destructor set their flags under the mutex and wake the worker, which releases
 * the mutex while it syncs so that Request does not wait for the disk.
 */
#include "platform/backends/sqlite/BackgroundSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/services/Log.h"

namespace backends {

BackgroundSync::BackgroundSync(std::filesystem::path file, std::string what)
    : _file(std::move(file)), _what(std::move(what)), _thread([this] { Run(); }) {}

BackgroundSync::~BackgroundSync() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void BackgroundSync::Request() {
    {
        const std::lock_guard lock(_mutex);
        _wanted = true;
    }
    _wake.notify_one();
}

void BackgroundSync::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _wanted || _stopping; });
        // A pending request goes before stopping, so one made just before destruction is still
        // synced.
        if (!_wanted) return;
        // Cleared before the sync, not after: a Request that arrives while Sync runs sets it again
        // and gets another pass instead of being lost.
        _wanted = false;
        lock.unlock();
        Sync();
        lock.lock();
    }
}

void BackgroundSync::Sync() {
    std::string failure;
    // Any descriptor of the file syncs what every writer put in it.
    const int fd = ::open(_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            failure = "cannot open " + _file.string() + " to sync it: " + std::strerror(errno);
    } else {
        if (::fdatasync(fd) != 0) failure = "cannot sync " + _file.string() + ": " + std::strerror(errno);
        ::close(fd);
    }
    // A disk that keeps failing (full) is told once, until a sync goes through again.
    if (!failure.empty() && !_failing)
        services::Log::Error(_what + ": " + failure + "; tried again with the next save");
    _failing = !failure.empty();
}

}  // namespace backends
