// Decodes images on a worker thread of its own, in the order they were asked for, so
// that the main thread finds them ready when it first draws them. Submit and the
// results' owners live on the main thread; the decode functions run on the worker and
// must not touch anything but their file. Destroying the queue stops the worker: jobs
// not yet begun then yield no image.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ui/Renderer.h"

namespace gui {

class DecodeQueue {
public:
    using Decode = std::function<std::optional<ImageData>()>;
    // The image, once the worker has it; waiting for it blocks until then.
    using Result = std::shared_ptr<std::future<std::optional<ImageData>>>;

    DecodeQueue();
    ~DecodeQueue();
    DecodeQueue(const DecodeQueue&) = delete;
    DecodeQueue& operator=(const DecodeQueue&) = delete;

    Result Submit(Decode decode);

private:
    struct Job {
        Decode decode;
        std::promise<std::optional<ImageData>> promise;
    };
    void Work();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::thread _worker;  // last: starts once the rest exists
};

}  // namespace gui
