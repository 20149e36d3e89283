// Where each video was left, so that tapping it again continues from there. A position
// is kept only between MIN_SECONDS from the start and MAX_FRACTION of the length: a
// video barely begun or as good as finished starts at 0 next time. Whole seconds in the
// preference store, one key per video; the switch "resume_videos" turns it all off.
// Main thread only.
#pragma once

#include <string>

namespace services {
class IPreferenceStore;
}

namespace history {

class ResumePositions {
public:
    static constexpr const char* SWITCH_KEY = "resume_videos";
    static constexpr const char* POSITION_PREFIX = "resume_position_";
    static constexpr double MIN_SECONDS = 10;
    static constexpr double MAX_FRACTION = 0.95;
    // Longer than any rhyme: a larger stored value is damaged.
    static constexpr int MAX_SECONDS = 24 * 60 * 60;

    explicit ResumePositions(services::IPreferenceStore& store) : _store(store) {}

    // On unless switched off.
    bool IsOn();
    void SetOn(bool on);

    // Keeps `position` for `video`, or forgets it outside the kept span.
    void Remember(const std::string& video, double position, double duration);
    void Forget(const std::string& video);
    // Seconds to start `video` from; 0 for none.
    int StartAt(const std::string& video);

private:
    services::IPreferenceStore& _store;
};

}  // namespace history
