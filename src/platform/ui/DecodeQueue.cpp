#include "platform/ui/DecodeQueue.h"

namespace gui {

DecodeQueue::DecodeQueue() : _worker([this] { Work(); }) {}

DecodeQueue::~DecodeQueue() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _worker.join();
    for (Job& job : _jobs) job.promise.set_value(std::nullopt);
}

DecodeQueue::Result DecodeQueue::Submit(Decode decode) {
    Job job{std::move(decode), {}};
    auto result = std::make_shared<std::future<std::optional<ImageData>>>(job.promise.get_future());
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
    return result;
}

void DecodeQueue::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job.promise.set_value(job.decode());
    }
}

}  // namespace gui
