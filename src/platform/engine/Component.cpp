/*
 * Keeps a component's enabled flag and forwards its task and timer calls to the scheduler of the
 * World that its scene object belongs to. The component passes itself as owner when starting work,
 * so that stopping or querying by name or as a whole concerns only its own work. _gameObject must
 * be set before the world or scheduler is used.
 */
#include "platform/engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"

namespace engine {

World& Component::world() const { return _gameObject->world(); }

TaskScheduler& Component::scheduler() const { return world().scheduler(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is already stored, but the World is told only for a live, awoken component on an
    // active object. Testing _awoken first also keeps _gameObject from being read before then.
    if (destroyed() || !_awoken || !_gameObject->activeInHierarchy()) return;
    if (enabled)
        world().Enable(*this);
    else
        world().Disable(*this);
}

// Runs only when no override exists, and leaves the mark that there is nothing to call each frame.
void Component::Update() { _noUpdate = true; }

bool Component::isActiveAndEnabled() const { return _running && !destroyed(); }

TaskHandle Component::StartCoroutine(Task task, std::string name) {
    if (destroyed() || !_gameObject->activeInHierarchy()) {
        services::Log::Error("engine: task '" + name + "' not started: '" + _gameObject->name +
                             "' is inactive");
        return {};
    }
    return scheduler().Start(std::move(task), this, std::move(name));
}

void Component::StopCoroutine(std::string_view name) { scheduler().StopNamed(this, name); }

void Component::StopCoroutine(TaskHandle task) { scheduler().Stop(task); }

void Component::StopAllCoroutines() { scheduler().StopOwner(this); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
    if (destroyed()) return;
    // The negative rate marks a single run.
    scheduler().Invoke(this, std::move(name), delaySeconds, -1.0, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delaySeconds, float rateSeconds,
                                std::function<void()> fn) {
    if (destroyed()) return;
    // A zero or negative rate becomes 0.0, so that it cannot be mistaken for the -1.0 that Invoke
    // passes for a single run.
    scheduler().Invoke(this, std::move(name), delaySeconds, rateSeconds > 0 ? rateSeconds : 0.0,
                       std::move(fn));
}

void Component::CancelInvoke() { scheduler().CancelInvokes(this); }

void Component::CancelInvoke(std::string_view name) { scheduler().CancelInvoke(this, name); }

bool Component::IsInvoking(std::string_view name) const { return scheduler().IsInvoking(this, name); }

bool Component::IsInvoking() const { return scheduler().IsInvoking(this); }

std::string Component::TypeName() const {
    // typeid on a polymorphic object gives the most derived class, not Component.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it is released with free; if demangling
    // fails, the mangled name is returned.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace engine
