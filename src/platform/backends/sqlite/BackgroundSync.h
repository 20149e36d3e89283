// Syncs one file to the disk on a thread of its own, so that the frame loop never waits on
// a busy disk for it: Request returns at once, and whatever was written to the file before
// it is on the disk once the sync that follows has run. Requests made while a sync runs are
// answered by one more sync; the destructor waits for that last one. A file that is not
// there has nothing to sync; any other failure is logged with `what` in front, once for a
// run of failures.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace backends {

class BackgroundSync {
public:
    BackgroundSync(std::filesystem::path file, std::string what);
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    void Request();

private:
    void Run();
    void Sync();

    const std::filesystem::path _file;
    const std::string _what;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _wanted = false, _stopping = false;
    bool _failing = false;  // the worker's own: the last sync failed
    std::thread _thread;    // last: starts once the rest exists
};

}  // namespace backends
