/*
 * Passes system requests on to the build constants, to the link opener, or to the hooks handed in
 * at construction, with no state of its own beyond those members.
 */
#include "platform/backends/system/DesktopSystem.h"

#include "BuildConfig.h"

namespace backends {

DesktopSystem::DesktopSystem(DesktopHooks hooks, std::string opener)
    : _hooks(std::move(hooks)), _opener(std::move(opener)) {}

std::string DesktopSystem::Version() { return build_config::VERSION_TEXT; }

std::string DesktopSystem::ProductName() { return build_config::PRODUCT_NAME; }

void DesktopSystem::OpenURL(const std::string& url) { _opener.Open(url); }

void DesktopSystem::Quit() {
    // Tested first because calling an empty std::function throws std::bad_function_call; the other
    // hooks are guarded likewise.
    if (_hooks.quit) _hooks.quit();
}

void DesktopSystem::MoveTaskToBack() {
    if (_hooks.moveTaskToBack) _hooks.moveTaskToBack();
}

void DesktopSystem::SetScreenNeverSleeps(bool never) {
    if (_hooks.screenNeverSleeps) _hooks.screenNeverSleeps(never);
}

void DesktopSystem::SetTargetFrameRate(int fps) {
    if (_hooks.targetFrameRate) _hooks.targetFrameRate(fps);
}

}  // namespace backends
