// A multicast callback list. Handlers run in the order they were added. Invoking while
// handlers are added or removed is safe: a handler added during an invoke first runs on
// the next invoke, and a handler removed during an invoke is not called after its
// removal. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Identifies one registration; the default value names none.
struct Subscription {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Subscription, Subscription) = default;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // An empty handler is ignored and yields an empty subscription.
    Subscription Add(Handler handler) {
        if (!handler) return {};
        auto entry = std::make_shared<Entry>(Entry{++_lastId, std::move(handler), true});
        _entries.push_back(entry);
        return {entry->id};
    }

    void Remove(Subscription subscription) {
        for (auto& entry : _entries) {
            if (entry->alive && entry->id == subscription.id) {
                entry->alive = false;
                break;
            }
        }
        Compact();
    }

    void Clear() {
        for (auto& entry : _entries) entry->alive = false;
        Compact();
    }

    Event& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }

    void Invoke(Args... args) {
        ++_invoking;
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            // A copy keeps the handler alive even if it removes itself.
            std::shared_ptr<Entry> entry = _entries[i];
            if (entry->alive) entry->handler(args...);
        }
        --_invoking;
        Compact();
    }

    bool empty() const { return size() == 0; }
    size_t size() const {
        size_t n = 0;
        for (auto& entry : _entries) n += entry->alive ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
        bool alive;
    };

    // Dead entries leave the list only when no invoke is walking it.
    void Compact() {
        if (_invoking > 0) return;
        std::erase_if(_entries, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
    }

    std::vector<std::shared_ptr<Entry>> _entries;
    uint64_t _lastId = 0;
    int _invoking = 0;
};

}  // namespace engine
