// Weak references to engine objects. Every SceneObject and Component shares a life token
// with the handles made to it; destroying the object clears the token, so a handle reads
// as absent at once, even while the memory is still waiting for the end of the frame.
// Main thread only.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

struct LifeToken {
    bool alive = true;
};

// The base of everything a handle can point at.
class Object {
public:
    Object() : _life(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _life->alive = false; }

    // True once the object was destroyed (its memory may still be reachable this frame).
    bool destroyed() const { return !_life->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return _life; }

protected:
    void MarkDestroyed() { _life->alive = false; }

private:
    std::shared_ptr<LifeToken> _life;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) : _target(target), _life(target ? target->lifeToken() : nullptr) {}
    Handle(T& target) : Handle(&target) {}
    // The aliasing form: an interface of an engine object, alive as long as `owner` is.
    Handle(const Object& owner, T* target) : _target(target), _life(target ? owner.lifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : _target(other._target), _life(other._life) {}

    // The object, or nullptr once it was destroyed.
    T* Get() const { return _life && _life->alive ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        _target = nullptr;
        _life.reset();
    }

    template <class U>
    friend bool operator==(const Handle& a, const Handle<U>& b) {
        return a.Get() == b.Get();
    }

private:
    template <class U>
    friend class Handle;
    T* _target = nullptr;
    std::shared_ptr<const LifeToken> _life;
};

}  // namespace engine
