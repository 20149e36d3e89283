#include "platform/services/Platform.h"

#include <cassert>

namespace services {
namespace {
Platform* installed = nullptr;
}

Platform& Platform::Current() {
    assert(installed && "no platform installed");
    return *installed;
}

void Platform::Install(Platform* platform) { installed = platform; }

}  // namespace services
