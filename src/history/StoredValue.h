// Reading a grown-ups' setting or counter back from the preference store: a key that
// holds another type, or a number outside what the caller accepts, reads as the
// caller's default, is logged once and rewritten with that default (or removed, when the
// default is not a value the caller accepts), so the next read is clean. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace services {
class IPreferenceStore;
}

namespace history {

// The stored integer at `key`, or `fallback` when absent, of another type or refused by
// `accept`.
int32_t ReadStoredInt(services::IPreferenceStore& store, const std::string& key, int32_t fallback,
                      const std::function<bool(int32_t)>& accept);

}  // namespace history
