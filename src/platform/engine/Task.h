// Frame tasks: C++20 coroutines that run one step per frame on behalf of a component.
//
//     engine::Task Blink(Image& image) {
//         auto restore = ScopeGuard([&] { image.visible = true; });
//         for (;;) {
//             image.visible = !image.visible;
//             co_await engine::WaitForSeconds{0.3};
//         }
//     }
//     component.StartCoroutine(Blink(image), "Blink");
//
// A Task does nothing until a component starts it (Component::StartCoroutine), which
// runs it at once up to its first wait. It can wait game seconds, real seconds, the end
// of the frame, the next frame, a condition polled once per frame, any operation with
// `bool IsDone() const` (`co_await op` or `co_await WaitFor(op)`), or another Task,
// which then runs as a subroutine. A stopped task never resumes: its coroutine frames
// are destroyed, so the destructors of its locals (scope guards) run.
// Main thread only.
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class TaskScheduler;
struct TaskState;

class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : _coroutine(std::exchange(other._coroutine, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            _coroutine = std::exchange(other._coroutine, {});
        }
        return *this;
    }
    ~Task() { Release(); }

    bool valid() const { return static_cast<bool>(_coroutine); }

    // Awaiting a task runs it as a subroutine of the awaiting one.
    bool await_ready() const noexcept { return !_coroutine || _coroutine.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume();

private:
    friend class TaskScheduler;
    explicit Task(Handle coroutine) : _coroutine(coroutine) {}
    void Release() {
        if (_coroutine) _coroutine.destroy();
        _coroutine = {};
    }
    Handle _coroutine;
};

// The operations a task can wait for, besides awaiters.
template <class T>
concept AsyncOperation = requires(const T& op) {
    { op.IsDone() } -> std::convertible_to<bool>;
};

template <class T>
concept TaskAwaiter = requires(T& awaiter) {
    awaiter.await_ready();
};

// Resumes at the first frame whose game time reaches now + seconds (at least one frame).
struct WaitForSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const;
    void await_resume() const noexcept {}
};

// Like WaitForSeconds, on real time: unaffected by Time::timeScale.
struct WaitForSecondsRealtime {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const;
    void await_resume() const noexcept {}
};

// Resumes after this frame's tasks, before rendering.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's task step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) const;
    void await_resume() const noexcept {}
};

// Resumes once the predicate holds; checked now and then once per frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Task::Handle task);
    void await_resume() const noexcept {}
};

// Waits for an operation; it must outlive the wait (or pass a shared_ptr).
template <AsyncOperation Op>
WaitUntil WaitFor(const Op& op) {
    return WaitUntil{[&op] { return static_cast<bool>(op.IsDone()); }};
}
template <AsyncOperation Op>
WaitUntil WaitFor(std::shared_ptr<Op> op) {
    return WaitUntil{[op = std::move(op)] { return !op || static_cast<bool>(op->IsDone()); }};
}

struct Task::promise_type {
    TaskState* state = nullptr;            // the running root task this frame belongs to
    std::coroutine_handle<> continuation;  // the awaiting task, if this one is a subroutine
    std::exception_ptr error;

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept {
            auto next = self.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // `co_await op` on an operation waits for it to be done; awaiters pass through.
    template <class T>
    decltype(auto) await_transform(T&& value) {
        using Plain = std::remove_cvref_t<T>;
        if constexpr (AsyncOperation<Plain> && !TaskAwaiter<Plain>) {
            return WaitFor(value);
        } else {
            return std::forward<T>(value);
        }
    }
};

inline std::coroutine_handle<> Task::await_suspend(Handle awaiting) noexcept {
    _coroutine.promise().state = awaiting.promise().state;
    _coroutine.promise().continuation = awaiting;
    return _coroutine;
}

inline void Task::await_resume() {
    if (_coroutine && _coroutine.promise().error) std::rethrow_exception(_coroutine.promise().error);
}

// Runs a callable when it leaves scope, including when its task is stopped.
template <class F>
class ScopeGuard {
public:
    explicit ScopeGuard(F f) : _f(std::move(f)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard() { _f(); }

private:
    F _f;
};

}  // namespace engine
