/*
 * Holds the process-wide pointer to the installed services; each Installation remembers the
 * previous one and puts it back, so nested installations behave as a stack.
 */
#include "platform/services/Platform.h"

#include <cassert>
#include <utility>

namespace services {
namespace {
Platform* installed = nullptr;
}

Platform& Platform::Current() {
    assert(installed && "no platform installed");
    return *installed;
}

Platform* Platform::Installed() { return installed; }

Platform::Installation::Installation(Platform& platform)
    : _installed(&platform), _previous(std::exchange(installed, &platform)) {}

Platform::Installation::Installation(Installation&& other) noexcept
    : _installed(std::exchange(other._installed, nullptr)), _previous(other._previous) {}

Platform::Installation::~Installation() {
    // A moved-from installation holds null, leaving the restoring to the one it moved into.
    if (!_installed) return;
    assert(installed == _installed && "platform installations ended out of order");
    installed = _previous;
}

}  // namespace services
