/*
 * Keeps the scene tree consistent as objects are switched, moved and reordered. Active state,
 * scene and persistence are worked out by walking up the parents, so changes here compare the
 * effective state before and after and tell the World only about a real difference. Sibling lists
 * own their objects, and roots use the World's list in the same way.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/PathLookup.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"

namespace engine {

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return !destroyed();
}

// Switching on under an inactive parent only stores the flag, since the effective state stays
// false.
void SceneObject::SetActive(bool active) {
    if (_activeSelf == active || destroyed()) return;
    const bool was = activeInHierarchy();
    _activeSelf = active;
    if (activeInHierarchy() != was)
        _world->PropagateActive(*this, !was);
    else if (!active)
        // Switched off under a parent going off: the parent's propagation has not reached
        // this object yet and now will not, so its running components stop here.
        _world->PropagateActive(*this, false);
}

// The result is a snapshot of non-owning pointers, so the tree may be changed while a caller loops
// over it.
std::vector<SceneObject*> SceneObject::children() const {
    std::vector<SceneObject*> out;
    out.reserve(_children.size());
    for (auto& child : _children) out.push_back(child.get());
    return out;
}

std::vector<Component*> SceneObject::components() const {
    std::vector<Component*> out;
    out.reserve(_components.size());
    for (auto& c : _components) out.push_back(c.get());
    return out;
}

const SceneObject& SceneObject::root() const {
    const SceneObject* o = this;
    while (o->_parent) o = o->_parent;
    return *o;
}

// Only the root's fields count; those of an object lower down are not consulted.
Scene* SceneObject::scene() const {
    const SceneObject& top = root();
    return top._persistent ? nullptr : top._scene;
}

bool SceneObject::persistent() const { return root()._persistent; }

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == _parent || destroyed()) return;
    // Climbs from the new parent to its root, because a cycle would make every upward walk
    // endless.
    for (const SceneObject* o = parent; o; o = o->_parent) {
        if (o == this) {
            services::Log::Error("engine: '" + name + "' cannot become a child of itself");
            return;
        }
    }
    if (parent && parent->destroyed()) return;
    const bool was = activeInHierarchy();
    // Read before detaching, while the old root can still be reached; an object that becomes a
    // root must carry these values itself.
    Scene* formerScene = scene();
    const bool formerPersistent = persistent();
    std::unique_ptr<SceneObject> self = _world->Detach(*this);
    if (parent) {
        _parent = parent;
        parent->_children.push_back(std::move(self));
    } else {
        _scene = formerScene;
        _persistent = formerPersistent;
        _world->_roots.push_back(std::move(self));
    }
    _world->OrderChanged(*this);
    if (activeInHierarchy() != was) _world->PropagateActive(*this, !was);
}

size_t SceneObject::GetSiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : _world->_roots;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

// An index past the end means last. The rotations keep the other siblings in order: in A B C D,
// moving B to 3 gives A C D B, and moving D to 1 gives A D B C.
void SceneObject::SetSiblingIndex(size_t index) {
    auto& siblings = _parent ? _parent->_children : _world->_roots;
    const size_t from = GetSiblingIndex();
    if (siblings.empty() || from >= siblings.size()) return;
    const size_t to = std::min(index, siblings.size() - 1);
    if (from < to)
        std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + to + 1);
    else if (to < from)
        std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
    if (from != to) _world->OrderChanged(*this);
}

SceneObject* SceneObject::Find(std::string_view path) const { return FindByPath(children(), path); }

// The owner is set and the component stored before the World is told, so it gets a component
// already in place. The reference stays valid because only the owning pointer moves.
void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    _world->Attach(*this, c);
}

}  // namespace engine
