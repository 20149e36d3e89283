// A node of the scene tree: a name, an active flag, a rect transform, components and
// children. Parents own their children; the World owns the roots. A root object belongs
// to the scene that was active when it was created, unless marked persistent
// (World::DontDestroyOnLoad), which it and its children then survive.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/RectTransform.h"

namespace engine {

class Scene;
class World;

class SceneObject : public Object {
public:
    std::string name;
    RectTransform transform;

    World& world() const { return *_world; }
    Handle<SceneObject> handle() { return Handle<SceneObject>(this); }

    void SetActive(bool active);
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;

    SceneObject* parent() const { return _parent; }
    std::vector<SceneObject*> children() const;
    size_t childCount() const { return _children.size(); }
    SceneObject* child(size_t index) const {
        return index < _children.size() ? _children[index].get() : nullptr;
    }
    // Moves the object under `parent` (nullptr: a root), as the last child, keeping its
    // transform values. Refused if `parent` is the object itself or one of its children.
    void SetParent(SceneObject* parent);
    // The index among the siblings; later siblings draw on top.
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    // A descendant by relative path, as in World::Find.
    SceneObject* Find(std::string_view path) const;

    // The scene that owns this object; nullptr for persistent objects.
    Scene* scene() const;
    bool persistent() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // Depth first, this object first; inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    std::vector<Component*> components() const;
    // Indexed access for walks that run every frame and must not copy the list.
    size_t componentCount() const { return _components.size(); }
    Component* component(size_t index) const {
        return index < _components.size() ? _components[index].get() : nullptr;
    }

private:
    friend class World;
    SceneObject(World& world, std::string name) : name(std::move(name)), _world(&world) {}

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : _children) child->CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    const SceneObject& root() const;

    World* _world;
    SceneObject* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    Scene* _scene = nullptr;   // set on roots
    bool _persistent = false;  // set on roots
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace engine
