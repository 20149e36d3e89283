// The base of a scene component that exists once and survives scene loads (the hub).
// The first one created registers itself and marks its object persistent; any later one
// removes itself (the component only, not its object). Reading instance() when none is
// alive creates an object named after the type with a fresh T on it.
// Main thread only.
#pragma once

#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace core_detail {
// "Master" for class Master.
std::string TypeNameOf(const std::type_info& type);
}  // namespace core_detail

template <class T>
class MBSingleton : public engine::Component {
public:
    // The registered instance; a destroyed one counts as absent and is replaced.
    static T* instance() {
        if (!_instance) {
            auto& object = engine::World::Current().CreateObject(core_detail::TypeNameOf(typeid(T)));
            T& created = object.template AddComponent<T>();
            // Awake may wait while a scene is being built; register at once all the same.
            if (!_instance) created.Register();
        }
        return _instance.Get();
    }

protected:
    // A subclass that overrides this calls it first and stops if destroyed() is then true.
    void Awake() override {
        if (_instance && _instance.Get() != this) {
            world().DestroyComponent(*this);
            return;
        }
        Register();
    }

    static inline engine::Handle<T> _instance;

private:
    void Register() {
        _instance = engine::Handle<T>(static_cast<T*>(this));
        world().DontDestroyOnLoad(gameObject());
    }
};
