// Runs the frame tasks and the delayed and repeating invokes of one World.
//
// Sleeping tasks and pending invokes sit in queues ordered by wake time, so a frame only
// touches what is due: ten thousand sleeping tasks cost nothing per frame. Tasks and
// invokes belong to an owner component (or none); World stops an owner's tasks and
// invokes when its object is deactivated or destroyed. What becomes due while a step
// runs waits for the next frame, so a step never loops within one frame.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Task.h"

namespace engine {

class Component;
class Time;
class TaskScheduler;

// A weak reference to a started task.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(TaskScheduler* scheduler, uint64_t id) : _scheduler(scheduler), _id(id) {}
    // True while the task has neither finished nor been stopped.
    bool running() const;
    explicit operator bool() const { return running(); }
    uint64_t id() const { return _id; }

private:
    TaskScheduler* _scheduler = nullptr;
    uint64_t _id = 0;
};

class TaskScheduler {
public:
    explicit TaskScheduler(const Time& time);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the task at once up to its first wait.
    TaskHandle Start(Task task, Component* owner, std::string name = {});
    void Stop(TaskHandle task);
    void StopNamed(const Component* owner, std::string_view name);
    void StopOwner(const Component* owner);
    bool IsRunning(uint64_t id) const;
    size_t taskCount() const { return _tasks.size(); }

    // `rate` < 0 runs once.
    void Invoke(const Component* owner, std::string name, double delay, double rate,
                std::function<void()> fn);
    void CancelInvokes(const Component* owner);
    void CancelInvoke(const Component* owner, std::string_view name);
    bool IsInvoking(const Component* owner, std::string_view name) const;
    bool IsInvoking(const Component* owner) const;

    // Whether a task waits for the next frame or the end of one, or polls a condition:
    // then the next frame must come without waiting.
    bool HasFrameWork() const { return !_nextFrame.empty() || !_endOfFrame.empty() || !_polled.empty(); }
    // The earliest wake time of a sleeping task or pending invoke on the game clock, and of
    // a sleeping task on the real clock; infinity when there is none.
    double NextGameWake() const;
    double NextRealWake() const;

    // The frame steps, in World::RunFrame's order.
    void RunDue();
    void RunEndOfFrame();

    // Used by the awaiters in Task.h.
    void SleepGame(TaskState& task, double seconds);
    void SleepReal(TaskState& task, double seconds);
    void WaitEndOfFrame(TaskState& task);
    void WaitNextFrame(TaskState& task);
    void WaitPoll(TaskState& task, std::function<bool()> predicate);

private:
    using TimerKey = std::pair<double, uint64_t>;  // wake time, sequence
    struct Waiting {
        uint64_t task;
        uint64_t seq;
        int64_t frame;  // frame of registration
    };
    struct Polled {
        Waiting waiting;
        std::function<bool()> predicate;
    };
    struct InvokeRecord {
        const Component* owner;
        std::string name;
        double rate;
        std::shared_ptr<std::function<void()>> fn;
    };

    void Resume(uint64_t id, uint64_t seq);
    void Destroy(uint64_t id);
    Waiting Park(TaskState& task);
    void Sleep(TaskState& task, std::map<TimerKey, uint64_t>& timers, double wake);
    void RunTimers(std::map<TimerKey, uint64_t>& timers, double now);
    void RunList(std::vector<Waiting>& list);
    void RunInvokes();

    const Time& _time;
    uint64_t _lastId = 0;
    uint64_t _lastSeq = 0;
    std::unordered_map<uint64_t, std::unique_ptr<TaskState>> _tasks;
    std::unordered_map<const Component*, std::set<uint64_t>> _byOwner;  // ids in start order
    std::map<TimerKey, uint64_t> _gameTimers, _realTimers;
    std::vector<Waiting> _nextFrame, _endOfFrame;
    std::vector<Polled> _polled;
    std::map<TimerKey, InvokeRecord> _invokes;
};

}  // namespace engine
