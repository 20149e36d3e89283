// libmpv opened when the first player starts instead of linked: it brings well over a
// hundred libraries of its own (codecs, filters, outputs), and a run that never plays a
// video should not map them or pay for their relocations at start. The functions keep
// libmpv's own types; the library stays loaded to the end of the process. Opening it takes
// longer than a frame, so the main thread has it opened on a worker (the player factory's)
// and asks whether it is done instead of waiting.
#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

namespace backends {

struct MpvLibrary {
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_terminate_destroy) terminate_destroy;
    decltype(&mpv_set_option_string) set_option_string;
    decltype(&mpv_set_property) set_property;
    decltype(&mpv_set_property_string) set_property_string;
    decltype(&mpv_get_property) get_property;
    decltype(&mpv_get_property_string) get_property_string;
    decltype(&mpv_observe_property) observe_property;
    decltype(&mpv_command) command;
    decltype(&mpv_command_async) command_async;
    decltype(&mpv_command_ret) command_ret;
    decltype(&mpv_free) free;
    decltype(&mpv_free_node_contents) free_node_contents;
    decltype(&mpv_error_string) error_string;
    decltype(&mpv_hook_add) hook_add;
    decltype(&mpv_hook_continue) hook_continue;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&mpv_wait_event) wait_event;
    decltype(&mpv_render_context_create) render_context_create;
    decltype(&mpv_render_context_free) render_context_free;
    decltype(&mpv_render_context_render) render_context_render;
    decltype(&mpv_render_context_set_update_callback) render_context_set_update_callback;
    decltype(&mpv_render_context_update) render_context_update;
};

// The library, opened and resolved on the first call (which waits for an opening already
// under way); nullptr, logged once, when it cannot be opened or lacks a function. Any thread.
const MpvLibrary* OpenMpvLibrary();
// Whether the opening is over, either way: OpenMpvLibrary then returns without waiting.
bool MpvLibraryOpened();

}  // namespace backends
