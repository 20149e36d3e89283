/*
 * Loads libmpv at run time and fills a table of function pointers from it. The first
 * OpenMpvLibrary call runs Open, and its outcome is kept, so a failure is not retried. A separate
 * atomic flag lets other threads ask whether that is over without entering the static's
 * initialization, which could block them.
 */
#include "platform/backends/mpv/MpvLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <optional>
#include <string>

#include "BuildConfig.h"
#include "platform/services/Log.h"

namespace backends {
namespace {

// The pointer type comes from the field passed in, but nothing checks that the name matches that
// field: the two must be kept in step by hand.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) services::Log::Error(std::string("libmpv lacks ") + name);
    return function != nullptr;
}

std::optional<MpvLibrary> Open() {
    // RTLD_NOW binds every function here, so an unresolvable one fails the opening instead of a
    // later call; RTLD_LOCAL keeps libmpv's symbols from resolving those of libraries loaded
    // afterwards.
    void* library = dlopen(build_config::MPV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Read once into a variable, because dlerror clears its message when called.
        const char* why = dlerror();
        services::Log::Error(std::string("libmpv cannot be opened: ") +
                             (why ? why : build_config::MPV_LIBRARY));
        return std::nullopt;
    }
    MpvLibrary mpv{};
    // The chain stops at the first missing function, so only that one is logged.
    const bool complete =
        Resolve(library, "mpv_create", mpv.create) && Resolve(library, "mpv_initialize", mpv.initialize) &&
        Resolve(library, "mpv_terminate_destroy", mpv.terminate_destroy) &&
        Resolve(library, "mpv_set_option_string", mpv.set_option_string) &&
        Resolve(library, "mpv_set_property", mpv.set_property) &&
        Resolve(library, "mpv_set_property_string", mpv.set_property_string) &&
        Resolve(library, "mpv_get_property", mpv.get_property) &&
        Resolve(library, "mpv_get_property_string", mpv.get_property_string) &&
        Resolve(library, "mpv_observe_property", mpv.observe_property) &&
        Resolve(library, "mpv_command", mpv.command) &&
        Resolve(library, "mpv_command_async", mpv.command_async) &&
        Resolve(library, "mpv_command_ret", mpv.command_ret) && Resolve(library, "mpv_free", mpv.free) &&
        Resolve(library, "mpv_free_node_contents", mpv.free_node_contents) &&
        Resolve(library, "mpv_error_string", mpv.error_string) &&
        Resolve(library, "mpv_hook_add", mpv.hook_add) &&
        Resolve(library, "mpv_hook_continue", mpv.hook_continue) &&
        Resolve(library, "mpv_set_wakeup_callback", mpv.set_wakeup_callback) &&
        Resolve(library, "mpv_wait_event", mpv.wait_event) &&
        Resolve(library, "mpv_render_context_create", mpv.render_context_create) &&
        Resolve(library, "mpv_render_context_free", mpv.render_context_free) &&
        Resolve(library, "mpv_render_context_render", mpv.render_context_render) &&
        Resolve(library, "mpv_render_context_set_update_callback", mpv.render_context_set_update_callback) &&
        Resolve(library, "mpv_render_context_update", mpv.render_context_update);
    if (!complete) return std::nullopt;
    return mpv;
}

std::atomic<bool> opened{false};

}  // namespace

const MpvLibrary* OpenMpvLibrary() {
    static const std::optional<MpvLibrary> library = Open();
    // Set after the static is ready, on failure too; the release pairs with the acquire in
    // MpvLibraryOpened.
    opened.store(true, std::memory_order_release);
    return library ? &*library : nullptr;
}

bool MpvLibraryOpened() { return opened.load(std::memory_order_acquire); }

}  // namespace backends
