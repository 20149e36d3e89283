/*
 * Runs each image decode at most once, on the worker or on the thread that takes the image,
 * whichever claims the job first. The claim is the step from Waiting to Running, made under the
 * job's mutex. The queue holds only weak references, so it does not keep a waiting job alive.
 */
#include "platform/ui/DecodeQueue.h"

#include <utility>

namespace gui {

bool DecodeJob::RunOnce() {
    Decode decode;
    {
        std::lock_guard lock(_mutex);
        if (_state != State::Waiting) return false;
        _state = State::Running;
        // Moved out so that the decode runs without the lock and Done can answer meanwhile.
        decode = std::move(_decode);
    }
    std::optional<ImageData> image = decode();
    {
        std::lock_guard lock(_mutex);
        _image = std::move(image);
        _state = State::Done;
    }
    _done.notify_all();
    return true;
}

std::optional<ImageData> DecodeJob::Take() {
    // False means the worker or an earlier Take claimed the job; the wait ends at once if it is
    // already Done.
    if (!RunOnce()) {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [this] { return _state == State::Done; });
    }
    std::lock_guard lock(_mutex);
    return std::exchange(_image, std::nullopt);
}

bool DecodeJob::Done() {
    std::lock_guard lock(_mutex);
    return _state == State::Done;
}

DecodeQueue::DecodeQueue() : _worker([this] { Work(); }) {}

DecodeQueue::~DecodeQueue() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        _stopping = true;
    }
    _wake.notify_one();
    _worker.join();
}

DecodeQueue::Result DecodeQueue::Submit(Decode decode) {
    auto job = std::make_shared<DecodeJob>(std::move(decode));
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(job);
    }
    _wake.notify_one();
    return job;
}

void DecodeQueue::Work() {
    for (;;) {
        std::weak_ptr<DecodeJob> asked;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            asked = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // The strong reference keeps the job alive through the decode even if its owner drops it
        // meanwhile.
        if (Result job = asked.lock()) job->RunOnce();  // a job its owner took first is passed by
    }
}

}  // namespace gui
