/*
 * Parks suspended coroutines in queues and resumes them from the frame steps, beside a separate
 * queue of delayed and repeating callbacks. A wait goes from await_suspend through Park, which
 * gives it a fresh sequence number, into one of the queues; RunDue and RunEndOfFrame later hand
 * the task id and that number to Resume. Queues hold ids instead of pointers, so an entry whose
 * task is gone or has moved on to another wait is skipped. _tasks owns the states and _byOwner
 * indexes them by component; Start and Destroy keep the two in step.
 */
#include "platform/engine/TaskScheduler.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>

#include "platform/engine/Time.h"
#include "platform/services/Log.h"

namespace engine {

namespace {
// Frame times are sums of deltas; a wait of exactly 1 s must not slip a frame.
constexpr double WAKE_EPSILON = 1e-6;
}  // namespace

// Bookkeeping of one started task, owned by _tasks. Resume continues leaf but judges completion by
// root, since the two differ while a nested coroutine waits.
struct TaskState {
    uint64_t id = 0;
    const Component* owner = nullptr;
    std::string name;
    TaskScheduler* scheduler = nullptr;
    Task::Handle root;
    std::coroutine_handle<> leaf;  // the innermost coroutine of the chain, where it waits
    uint64_t waitSeq = 0;          // the registration that may resume it; 0 = none
    // Where it sleeps, so that stopping it removes the queue entry at once.
    std::map<std::pair<double, uint64_t>, uint64_t>* timers = nullptr;
    // Meaningful only while timers is set; Sleep writes both.
    std::pair<double, uint64_t> timerKey;
    // True while leaf.resume() is on the stack. The frame must not be destroyed then, so Stop only
    // sets stopRequested.
    bool running = false;
    bool stopRequested = false;

    ~TaskState() {
        if (root) root.destroy();
    }
};

namespace {
// Start sets the pointer on the root's promise. Without it there is no scheduler to park the wait,
// so the process ends here.
TaskState& StateOf(Task::Handle task) {
    TaskState* state = task.promise().state;
    if (!state) {
        services::Log::Error("engine: a task waited without being started by a component");
        std::abort();
    }
    return *state;
}

// Rethrows the stored exception to find out its type, as only a std::exception has a message to
// log.
void LogFailure(const TaskState& state, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        services::Log::Error("engine: task '" + state.name + "' failed: " + e.what());
    } catch (...) {
        services::Log::Error("engine: task '" + state.name + "' failed");
    }
}
}  // namespace

// leaf has to be stored on every wait, because the coroutine that suspends may be a nested one and
// Resume continues whatever leaf holds.
void WaitForSeconds::await_suspend(Task::Handle task) const {
    TaskState& state = StateOf(task);
    state.leaf = task;
    state.scheduler->SleepGame(state, seconds);
}

void WaitForSecondsRealtime::await_suspend(Task::Handle task) const {
    TaskState& state = StateOf(task);
    state.leaf = task;
    state.scheduler->SleepReal(state, seconds);
}

void WaitForEndOfFrame::await_suspend(Task::Handle task) const {
    TaskState& state = StateOf(task);
    state.leaf = task;
    state.scheduler->WaitEndOfFrame(state);
}

void NextFrame::await_suspend(Task::Handle task) const {
    TaskState& state = StateOf(task);
    state.leaf = task;
    state.scheduler->WaitNextFrame(state);
}

// Not const like the other awaiters, because the predicate is moved out into the queue entry.
void WaitUntil::await_suspend(Task::Handle task) {
    TaskState& state = StateOf(task);
    state.leaf = task;
    state.scheduler->WaitPoll(state, std::move(predicate));
}

bool TaskHandle::running() const { return _scheduler && _scheduler->IsRunning(_id); }

TaskScheduler::TaskScheduler(const Time& time) : _time(time) {}

TaskScheduler::~TaskScheduler() {
    // Scope guards may call back in while a frame dies: take each task out first.
    while (!_tasks.empty()) Destroy(_tasks.begin()->first);
}

// Takes the coroutine over from the Task and runs its first stretch through Resume. The task may
// therefore be finished and destroyed before this returns; the handle then reports not running.
TaskHandle TaskScheduler::Start(Task task, Component* owner, std::string name) {
    if (!task.valid()) return {};
    auto state = std::make_unique<TaskState>();
    state->id = ++_lastId;
    state->owner = owner;
    state->name = std::move(name);
    state->scheduler = this;
    state->root = std::exchange(task._coroutine, {});
    state->root.promise().state = state.get();
    state->leaf = state->root;
    state->waitSeq = ++_lastSeq;
    // Copied out because state is moved into the map before they are used.
    const uint64_t id = state->id;
    const uint64_t seq = state->waitSeq;
    _tasks.emplace(id, std::move(state));
    _byOwner[owner].insert(id);
    Resume(id, seq);
    return TaskHandle(this, id);
}

// A task that stopped itself counts as not running at once, although its frame lives until the
// current stretch ends.
bool TaskScheduler::IsRunning(uint64_t id) const {
    auto it = _tasks.find(id);
    return it != _tasks.end() && !it->second->stopRequested;
}

void TaskScheduler::Stop(TaskHandle task) {
    auto it = _tasks.find(task.id());
    if (it == _tasks.end()) return;
    if (it->second->running) {
        // Its own code asked: it ends at its next wait and never resumes after it.
        it->second->stopRequested = true;
        return;
    }
    Destroy(task.id());
}

void TaskScheduler::StopNamed(const Component* owner, std::string_view name) {
    auto it = _byOwner.find(owner);
    if (it == _byOwner.end()) return;
    // A copy, because Destroy erases from this set and drops the set itself once it is empty.
    const std::vector<uint64_t> ids(it->second.begin(), it->second.end());
    for (uint64_t id : ids) {
        // Looked up again for each id, since destroying one task may run scope guards that end
        // another.
        auto task = _tasks.find(id);
        if (task != _tasks.end() && task->second->name == name) Stop(TaskHandle(this, id));
    }
}

void TaskScheduler::StopOwner(const Component* owner) {
    auto it = _byOwner.find(owner);
    if (it == _byOwner.end()) return;
    const std::vector<uint64_t> ids(it->second.begin(), it->second.end());
    for (uint64_t id : ids) Stop(TaskHandle(this, id));
}

// Takes the task out of _tasks, _byOwner and its timer map before the frame dies, so a scope guard
// that calls Stop finds nothing and cannot destroy it twice.
void TaskScheduler::Destroy(uint64_t id) {
    auto it = _tasks.find(id);
    if (it == _tasks.end()) return;
    std::unique_ptr<TaskState> state = std::move(it->second);
    _tasks.erase(it);
    auto owned = _byOwner.find(state->owner);
    if (owned != _byOwner.end()) {
        owned->second.erase(id);
        if (owned->second.empty()) _byOwner.erase(owned);
    }
    if (state->timers) state->timers->erase(state->timerKey);
    // List entries are skipped when reached: nothing in _tasks answers their id.
    state.reset();  // destroys the coroutine frames; scope guards run here
}

// Continues a task only if seq is still its current registration; entries left from an earlier
// wait carry an older number and do nothing.
void TaskScheduler::Resume(uint64_t id, uint64_t seq) {
    auto it = _tasks.find(id);
    if (it == _tasks.end()) return;
    TaskState& state = *it->second;
    if (state.waitSeq != seq || state.stopRequested) return;
    // Cleared before the coroutine runs, because its next wait writes these fields again during
    // resume().
    state.waitSeq = 0;
    state.timers = nullptr;
    state.running = true;
    state.leaf.resume();
    // The reference still holds: while running was set, Stop left the state in place, and map
    // growth does not move what a unique_ptr points to.
    state.running = false;
    const bool finished = state.root.done();
    if (finished && state.root.promise().error) LogFailure(state, state.root.promise().error);
    // A task that asked for its own stop may have parked again meanwhile; Destroy also removes
    // that new timer entry.
    if (finished || state.stopRequested) Destroy(id);
}

TaskScheduler::Waiting TaskScheduler::Park(TaskState& task) {
    task.waitSeq = ++_lastSeq;
    return Waiting{task.id, task.waitSeq, _time.frameCount()};
}

// The sequence number makes keys unique and settles ties: two tasks waking at 5.0 with numbers 3
// and 8 resume in that order.
void TaskScheduler::Sleep(TaskState& task, std::map<TimerKey, uint64_t>& timers, double wake) {
    const Waiting waiting = Park(task);
    task.timerKey = {wake, waiting.seq};
    task.timers = &timers;
    timers.emplace(task.timerKey, task.id);
}

void TaskScheduler::SleepGame(TaskState& task, double seconds) {
    // A zero or negative wait still gives up the frame instead of becoming due within it.
    if (seconds <= WAKE_EPSILON) return WaitNextFrame(task);
    Sleep(task, _gameTimers, _time.time() + seconds);
}

void TaskScheduler::SleepReal(TaskState& task, double seconds) {
    if (seconds <= WAKE_EPSILON) return WaitNextFrame(task);
    Sleep(task, _realTimers, _time.unscaledTime() + seconds);
}

void TaskScheduler::WaitEndOfFrame(TaskState& task) { _endOfFrame.push_back(Park(task)); }

void TaskScheduler::WaitNextFrame(TaskState& task) { _nextFrame.push_back(Park(task)); }

void TaskScheduler::WaitPoll(TaskState& task, std::function<bool()> predicate) {
    _polled.push_back(Polled{Park(task), std::move(predicate)});
}

// The list is moved away first, since resumed tasks append to it. A task parked in frame 10 is put
// back by a run in frame 10 and resumed in frame 11.
void TaskScheduler::RunList(std::vector<Waiting>& list) {
    std::vector<Waiting> batch = std::move(list);
    list.clear();
    const int64_t frame = _time.frameCount();
    for (const Waiting& w : batch) {
        if (w.frame == frame)
            list.push_back(w);  // registered in this frame: its turn is the next one
        else
            Resume(w.task, w.seq);
    }
}

// Takes out everything due before resuming anything, so a task that sleeps again is not reached
// twice in one pass. With now at 2.0, a wake time of 2.0000005 is already due.
void TaskScheduler::RunTimers(std::map<TimerKey, uint64_t>& timers, double now) {
    std::vector<std::pair<uint64_t, uint64_t>> due;  // task, seq
    while (!timers.empty() && timers.begin()->first.first <= now + WAKE_EPSILON) {
        due.emplace_back(timers.begin()->second, timers.begin()->first.second);
        timers.erase(timers.begin());
    }
    for (auto [id, seq] : due) Resume(id, seq);
}

void TaskScheduler::RunDue() {
    RunList(_nextFrame);

    std::vector<Polled> polled = std::move(_polled);
    _polled.clear();
    const int64_t frame = _time.frameCount();
    for (Polled& p : polled) {
        auto it = _tasks.find(p.waiting.task);
        // Checked before the predicate is called: what it captured may have gone with the stopped
        // task.
        if (it == _tasks.end() || it->second->waitSeq != p.waiting.seq) continue;
        if (p.waiting.frame != frame && p.predicate())
            Resume(p.waiting.task, p.waiting.seq);
        else
            _polled.push_back(std::move(p));
    }

    RunTimers(_gameTimers, _time.time());
    RunTimers(_realTimers, _time.unscaledTime());
    RunInvokes();
}

double TaskScheduler::NextGameWake() const {
    double wake = std::numeric_limits<double>::infinity();
    if (!_gameTimers.empty()) wake = _gameTimers.begin()->first.first;
    if (!_invokes.empty()) wake = std::min(wake, _invokes.begin()->first.first);
    return wake;
}

double TaskScheduler::NextRealWake() const {
    return _realTimers.empty() ? std::numeric_limits<double>::infinity() : _realTimers.begin()->first.first;
}

// Has no frame check, unlike RunList: a wait registered earlier in this frame ends with it. One
// registered during this pass lands in the emptied list and waits for the next frame's end.
void TaskScheduler::RunEndOfFrame() {
    std::vector<Waiting> batch = std::move(_endOfFrame);
    _endOfFrame.clear();
    for (const Waiting& w : batch) Resume(w.task, w.seq);
}

// Even with no delay the callback first runs from RunInvokes, not from here. A negative delay
// counts as zero.
void TaskScheduler::Invoke(const Component* owner, std::string name, double delay, double rate,
                           std::function<void()> fn) {
    if (!fn) return;
    _invokes.emplace(
        TimerKey{_time.time() + std::max(delay, 0.0), ++_lastSeq},
        InvokeRecord{owner, std::move(name), rate, std::make_shared<std::function<void()>>(std::move(fn))});
}

void TaskScheduler::RunInvokes() {
    const double now = _time.time();
    // Keys are gathered first, so a record with rate 0, due again at the same time, runs once per
    // frame instead of looping here.
    std::vector<TimerKey> due;
    for (auto it = _invokes.begin(); it != _invokes.end() && it->first.first <= now + WAKE_EPSILON; ++it)
        due.push_back(it->first);
    for (const TimerKey& key : due) {
        auto node = _invokes.extract(key);
        if (!node) continue;  // cancelled by an earlier one
        // A shared copy keeps the function alive if it cancels its own entry while it runs.
        auto fn = node.mapped().fn;
        if (node.mapped().rate >= 0) {
            // Rescheduled before it runs, so that it can cancel itself.
            node.key() = TimerKey{key.first + node.mapped().rate, ++_lastSeq};
            _invokes.insert(std::move(node));
        }
        (*fn)();
    }
}

void TaskScheduler::CancelInvokes(const Component* owner) {
    std::erase_if(_invokes, [&](const auto& entry) { return entry.second.owner == owner; });
}

void TaskScheduler::CancelInvoke(const Component* owner, std::string_view name) {
    std::erase_if(_invokes, [&](const auto& entry) {
        return entry.second.owner == owner && entry.second.name == name;
    });
}

bool TaskScheduler::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(_invokes.begin(), _invokes.end(), [&](const auto& entry) {
        return entry.second.owner == owner && entry.second.name == name;
    });
}

bool TaskScheduler::IsInvoking(const Component* owner) const {
    return std::any_of(_invokes.begin(), _invokes.end(),
                       [&](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace engine
