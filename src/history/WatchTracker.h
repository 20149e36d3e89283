// Follows what plays in the player, frame by frame: each play of a video becomes a row
// of the play history (its name, start time and the seconds that actually played), and
// the position a video was left at is kept for resuming it (ResumePositions). A video
// opened by hand starts where it was left; the next one that autoplay opens, and a
// video that played to its end, start at 0. The scene sets the hooks and reports the
// end of each video. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "settings/DateUtils.h"

namespace services {
struct Platform;
}

namespace history {

class WatchTracker : public engine::Component {
public:
    // Set by the scene. The platform whose preferences keep the positions and whose play
    // history takes the rows; nothing is tracked without one.
    const services::Platform* platform = nullptr;
    // The video open in the player, "" while it is closed.
    std::function<std::string()> currentVideo;
    std::function<bool()> isPlaying;
    std::function<double()> position;
    std::function<double()> duration;
    std::function<void(double seconds)> seek;

    // The open video played to its end.
    void OnVideoEnded() { _ended = true; }

    void Describe(nlohmann::json& out) const override;

protected:
    void Update() override;
    void OnDestroy() override { Leave(); }

private:
    // Records the play that ends now and keeps or forgets where its video was left.
    void Leave();

    std::string _video;
    bool _ended = false;
    DateUtils::DateTime _started;
    double _watched = 0;
    double _lastPosition = 0, _lastDuration = 0;
    int _pendingSeek = 0;  // where the open video is to continue once its length is known
};

}  // namespace history
