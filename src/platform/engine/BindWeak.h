// Callbacks bound to an engine object that may be destroyed before they fire: a scene
// reload, a closed dialog or a finished player. The callback holds a handle, not the
// object, and does nothing once the object was destroyed.
//
//     player.SetMediaEndReached(engine::BindWeak(this, &Playlist::OnVideoEnd));
//     button.onClick += engine::BindWeak(this, &PromoDialog::ClickApp, url);
//
// Values given after the method are passed first, then the callback's own arguments; one
// wrapped in std::ref reaches the method as the reference (for an object that outlives the
// callback, such as the widget that owns the event).
// The callback answers the method's result, or an empty one (false, zero, nullptr, an
// empty container) once the object was destroyed:
//
//     panel.catalogue = engine::BindWeak(playlist, &Playlist::MediaNames);
//
// Main thread only, like the handles it holds.
#pragma once

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/Handle.h"

namespace engine {

template <class T, class Method, class... Bound>
auto BindWeak(Handle<T> target, Method method, Bound... bound) {
    return [target = std::move(target), method,
            bound = std::tuple<Bound...>(std::move(bound)...)](auto&&... args) {
        using Result = std::invoke_result_t<Method, T*, Bound..., decltype(args)...>;
        T* object = target.Get();
        if (!object) return Result();
        // The method may destroy the object and, with it, this callback: it gets its own
        // copies of the bound values, and nothing captured is touched after the call.
        return std::apply(
            [&](auto... values) -> Result {
                return std::invoke(method, object, std::move(values)...,
                                   std::forward<decltype(args)>(args)...);
            },
            bound);
    };
}

template <class T, class Method, class... Bound>
auto BindWeak(T* target, Method method, Bound... bound) {
    return BindWeak(Handle<T>(target), method, std::move(bound)...);
}

}  // namespace engine
