/*
 * Polls the player through the scene's hooks once per frame and turns what it sees into plays.
 * Update() notices a change of video, or the end of one, closes the old play with Leave() and
 * opens the next. Leave() is also run on destruction, so the last play is recorded too. It works
 * from the values saved in earlier frames, because by then the hooks may already describe another
 * video.
 */
#include "history/WatchTracker.h"

#include <nlohmann/json.hpp>

#include "history/ResumePositions.h"
#include "platform/engine/World.h"
#include "platform/services/DateClock.h"
#include "platform/services/Platform.h"
#include "platform/services/PlayHistory.h"

namespace history {

namespace {

ResumePositions Positions(const services::Platform& platform) {
    return ResumePositions(*platform.preferences);
}

}  // namespace

void WatchTracker::Update() {
    if (!platform || !platform->preferences) return;
    const std::string video = currentVideo ? currentVideo() : std::string();
    // The same video again after its end is a new play too (autoplay with one video).
    if (video != _video || _ended) {
        // Read before Leave(), which clears _ended.
        const bool autoplayed = _ended;
        Leave();
        _video = video;
        if (!_video.empty()) {
            _started = platform->dateClock->UtcNow();
            _pendingSeek =
                !autoplayed && Positions(*platform).IsOn() ? Positions(*platform).StartAt(_video) : 0;
        }
    }
    if (_video.empty()) return;
    if (!world().applicationPaused() && isPlaying && isPlaying()) _watched += world().time().deltaTime();
    const double length = duration ? duration() : 0;
    if (length <= 0) return;
    if (_pendingSeek > 0) {
        // The stored position is checked against the real length: for a 200 s video, 190 is still
        // sought, 191 is not and the video starts at 0.
        if (_pendingSeek <= ResumePositions::MAX_FRACTION * length && seek) seek(_pendingSeek);
        _pendingSeek = 0;
        return;  // the position reads the new place from the next frame on
    }
    _lastPosition = position ? position() : 0;
    _lastDuration = length;
}

void WatchTracker::Leave() {
    if (!_video.empty() && platform && platform->preferences) {
        services::IPlayHistory* plays = platform->history;
        // Fractions are cut off, so a play of 0.9 seconds leaves no row.
        const auto seconds = static_cast<int64_t>(_watched);
        if (plays && seconds >= 1)
            plays->Add({_video,
                        std::chrono::duration_cast<std::chrono::seconds>(_started.time_since_epoch()).count(),
                        seconds});
        if (_ended)
            Positions(*platform).Forget(_video);
        else if (Positions(*platform).IsOn())
            Positions(*platform).Remember(_video, _lastPosition, _lastDuration);
    }
    _video.clear();
    _ended = false;
    _watched = 0;
    _lastPosition = _lastDuration = 0;
    _pendingSeek = 0;
}

void WatchTracker::Describe(nlohmann::json& out) const {
    out["video"] = _video;
    out["watched"] = _watched;
}

}  // namespace history
