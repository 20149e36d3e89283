// The base of every behaviour attached to a scene object.
//
// The World calls the hooks on the main thread: Awake once, when the component exists
// on an active object (for an object built by a scene or a template, after the whole
// tree is built); OnEnable whenever it becomes active and enabled; Start once, at the
// start of its first active frame; Update every frame while active and enabled;
// OnDisable when it stops being active and enabled; OnDestroy when it is destroyed;
// OnApplicationPause when the app is paused or resumed.
//
// Tasks and invokes started here stop when the object is deactivated or destroyed.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/TaskScheduler.h"

namespace engine {

class SceneObject;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& gameObject() const { return *_gameObject; }
    World& world() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T = Component>
    Handle<T> handle() {
        return Handle<T>(dynamic_cast<T*>(this));
    }

    // Shorthands for the same calls on gameObject().
    template <class T>
    T* GetComponent() const;

    // Refused (an empty handle, the task destroyed) while the object is inactive.
    TaskHandle StartCoroutine(Task task, std::string name = {});
    void StopCoroutine(std::string_view name);
    void StopCoroutine(TaskHandle task);
    void StopAllCoroutines();

    // Runs `fn` after `delaySeconds` of game time.
    void Invoke(std::string name, float delaySeconds, std::function<void()> fn);
    // Runs `fn` after `delaySeconds`, then every `rateSeconds` (at most once per frame).
    void InvokeRepeating(std::string name, float delaySeconds, float rateSeconds, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Adds this component's state to a dump of the object tree.
    virtual void Describe(nlohmann::json& out) const { (void)out; }
    // The type's name in dumps; the demangled class name by default.
    virtual std::string TypeName() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // An override must not call this one: reaching it tells the World that the type has
    // no Update of its own, and it stops asking.
    virtual void Update();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

private:
    friend class World;
    friend class SceneObject;
    TaskScheduler& scheduler() const;

    SceneObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _running = false;   // OnEnable called and OnDisable not yet
    bool _noUpdate = false;  // the base Update ran: nothing to call every frame
    bool _listed = false;    // in the World's list of components to Start and Update
    size_t _listIndex = 0;   // where it was in that list when the list was last rebuilt or packed
};

}  // namespace engine
