// Decodes images on a worker thread of its own, in the order they were asked for, so
// that the main thread finds them ready when it first draws them. An image needed before
// the worker has begun it is decoded at once by whoever takes it, instead of waiting
// behind every image asked for earlier. Submit and the jobs' owners live on the main
// thread; the decode functions run on either thread and must not touch anything but
// their file. A job whose every owner dropped it before the worker began it is passed by.
// Destroying the queue stops the worker; jobs it had not begun are then decoded by whoever
// takes them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ui/Renderer.h"

namespace gui {

// One image asked of a DecodeQueue.
class DecodeJob {
public:
    using Decode = std::function<std::optional<ImageData>()>;
    explicit DecodeJob(Decode decode) : _decode(std::move(decode)) {}

    // The image, decoded here if the worker has not begun it, else once the worker has it.
    // The first call gets the image; any later one gets nothing.
    std::optional<ImageData> Take();
    // Whether the image is decoded (Take would not wait for it).
    bool Done();

private:
    friend class DecodeQueue;
    enum class State { Waiting, Running, Done };
    // Decodes unless another thread has begun to; false when it had.
    bool RunOnce();

    std::mutex _mutex;
    std::condition_variable _done;
    State _state = State::Waiting;
    Decode _decode;
    std::optional<ImageData> _image;
};

class DecodeQueue {
public:
    using Decode = DecodeJob::Decode;
    using Result = std::shared_ptr<DecodeJob>;

    DecodeQueue();
    ~DecodeQueue();
    DecodeQueue(const DecodeQueue&) = delete;
    DecodeQueue& operator=(const DecodeQueue&) = delete;

    Result Submit(Decode decode);

private:
    void Work();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::weak_ptr<DecodeJob>> _jobs;
    bool _stopping = false;
    std::thread _worker;  // last: starts once the rest exists
};

}  // namespace gui
