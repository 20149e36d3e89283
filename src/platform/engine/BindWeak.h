// Callbacks bound to an engine object that may be destroyed before they fire: a scene
// reload, a closed dialog or a finished player. The callback holds a handle, not the
// object, and does nothing once the object was destroyed.
//
//     player.SetMediaEndReached(engine::BindWeak(this, &Playlist::OnVideoEnd));
//     button.onClick += engine::BindWeak(this, &PromoDialog::ClickApp, url);
//
// Values given after the method are passed first, then the callback's own arguments; one
// wrapped in std::ref reaches the method as the reference (for an object that outlives the
// callback, such as the widget that owns the event). A step that is no method of the
// object is a callable taking the object's pointer first:
//
//     .isOnline = engine::BindWeak(hub, [](Master* master) { return master->internet()->Status(); }),
//
// The callback answers the method's result (a copy of one given by reference), or an empty one (false, zero,
// nullptr, an empty container) once the object was destroyed; BindWeakOr answers the value it is given
// instead, for a question whose safe answer without the object is not the empty one:
//
//     panel.catalogue = engine::BindWeak(playlist, &Playlist::MediaNames);
//     playlist.mayPlayOn = engine::BindWeakOr(true, keeper, &ScreenTimeKeeper::MayPlayOn);
//
// Main thread only, like the handles it holds.
#pragma once

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/Handle.h"

namespace engine {

namespace bind_weak {
// The answer of a callback without its object when none was given: the result's own empty value.
struct EmptyResult {};
}  // namespace bind_weak

template <class Fallback, class T, class Method, class... Bound>
auto BindWeakOr(Fallback fallback, Handle<T> target, Method method, Bound... bound) {
    return [fallback = std::move(fallback), target = std::move(target), method,
            bound = std::tuple<Bound...>(std::move(bound)...)](auto&&... args) {
        // A copy of what a method answers by reference: it may not outlive the object.
        using Result = std::remove_cvref_t<std::invoke_result_t<Method, T*, Bound..., decltype(args)...>>;
        T* object = target.Get();
        if (!object) {
            if constexpr (std::is_same_v<Fallback, bind_weak::EmptyResult>)
                return Result();
            else
                return Result(fallback);
        }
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

template <class Fallback, class T, class Method, class... Bound>
auto BindWeakOr(Fallback fallback, T* target, Method method, Bound... bound) {
    return BindWeakOr(std::move(fallback), Handle<T>(target), method, std::move(bound)...);
}

template <class T, class Method, class... Bound>
auto BindWeak(Handle<T> target, Method method, Bound... bound) {
    return BindWeakOr(bind_weak::EmptyResult{}, std::move(target), method, std::move(bound)...);
}

template <class T, class Method, class... Bound>
auto BindWeak(T* target, Method method, Bound... bound) {
    return BindWeak(Handle<T>(target), method, std::move(bound)...);
}

}  // namespace engine
