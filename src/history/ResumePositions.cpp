/*
 * Keeps one whole-second position per video and the on/off switch in the preference store, saving
 * after each change. The switch is not consulted by the other methods, so callers check IsOn
 * themselves.
 */
#include "history/ResumePositions.h"

#include <cmath>

#include "history/StoredValue.h"
#include "platform/services/PreferenceStore.h"

namespace history {

bool ResumePositions::IsOn() {
    return ReadStoredInt(_store, SWITCH_KEY, 1, [](int32_t v) { return v == 0 || v == 1; }) == 1;
}

void ResumePositions::SetOn(bool on) {
    _store.SetInt(SWITCH_KEY, on ? 1 : 0);
    _store.Save();
}

void ResumePositions::Remember(const std::string& video, double position, double duration) {
    // A 100 second video keeps positions from 10 to 95; an unknown length of 0 keeps none.
    const bool kept = std::isfinite(position) && std::isfinite(duration) && position >= MIN_SECONDS &&
                      position <= MAX_FRACTION * duration && position <= MAX_SECONDS;
    if (!kept) {
        Forget(video);
        return;
    }
    _store.SetInt(POSITION_PREFIX + video, static_cast<int32_t>(position));
    _store.Save();
}

void ResumePositions::Forget(const std::string& video) {
    if (!_store.HasKey(POSITION_PREFIX + video)) return;
    _store.DeleteKey(POSITION_PREFIX + video);
    _store.Save();
}

int ResumePositions::StartAt(const std::string& video) {
    // The fallback 0 fails this test on purpose, so a damaged entry is deleted rather than
    // rewritten as 0.
    return ReadStoredInt(_store, POSITION_PREFIX + video, 0,
                         [](int32_t s) { return s >= MIN_SECONDS && s <= MAX_SECONDS; });
}

}  // namespace history
