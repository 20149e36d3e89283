/*
 * Stands between the game's player interfaces and the playback owned by the VideoImage on the same
 * object. Calls go down through playback(), which is looked up anew each time and may give null;
 * commands then do nothing and times read as 0. Events come back the other way: Start subscribes
 * OnMediaPlayerEvent to the image's events, and that method passes them on to the callback lists
 * filled by the Set methods.
 */
#include "player/VideoPlayerManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/ui/VideoImage.h"

namespace {

// Shortest text that reads back as the same number: 60, 0.75, 1.5e-05.
std::string NumberText(double value) {
    char text[64];
    // Without a precision argument to_chars picks the shortest form that converts back exactly.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

// Found in Awake so that Start can already subscribe to its events.
void VideoPlayerManager::Awake() { videoPlayer = GetComponent<gui::VideoImage>(); }

void VideoPlayerManager::Start() {
    if (auto* video = videoPlayer.Get()) {
        video->events.Add(engine::BindWeak(this, &VideoPlayerManager::OnMediaPlayerEvent));
    }
}

void VideoPlayerManager::OnApplicationPause(bool paused) {
    auto* video = playback();
    if (!video) return;
    if (paused) {
        // Records whether the video was running, so one that was already paused stays paused on
        // return.
        _pausedInBackground = video->IsPlaying();
        if (_pausedInBackground) video->Pause();
    } else if (std::exchange(_pausedInBackground, false)) {
        // The flag is cleared as it is read, so a second return without a pause in between starts
        // nothing.
        video->Play();
    }
}

services::IVideoPlayback* VideoPlayerManager::playback() const {
    auto* video = videoPlayer.Get();
    return video ? video->playback() : nullptr;
}

void VideoPlayerManager::OnMediaPlayerEvent(const services::VideoEvent& event) {
    switch (event.kind) {
        case services::VideoEventKind::Started:
            onPlayerStarted.Invoke();
            break;
        case services::VideoEventKind::FirstFrameReady:
            onPrepared.Invoke();
            break;
        case services::VideoEventKind::FinishedPlaying:
            onEndReached.Invoke();
            break;
        case services::VideoEventKind::Error: {
            // With no text and code 5 the reason reads "error 5", so listeners and the log get
            // words in either case.
            const std::string reason =
                event.errorText.empty() ? "error " + std::to_string(event.errorCode) : event.errorText;
            services::Log::Error("Cannot play " + _openedPath + ": " + reason);
            onPlaybackFailed.Invoke(reason, event.fileUnreadable);
            break;
        }
        default:
            break;
    }
}

void VideoPlayerManager::SetVideoPath(const std::string& caller) {
    // Kept for the error message, since an error event arrives later and the message needs the
    // path.
    _openedPath = caller;
    if (auto* video = playback()) video->Open(caller, true);
    // Raised at once, without waiting for the playback's Started event, which raises it again.
    // Handlers must therefore bear being run twice for one video.
    onPlayerStarted.Invoke();
}

void VideoPlayerManager::Play() {
    if (auto* video = playback()) video->Play();
}

void VideoPlayerManager::Pause() {
    if (auto* video = playback()) video->Pause();
}

void VideoPlayerManager::Stop() {
    if (auto* video = playback()) video->Stop();
}

bool VideoPlayerManager::IsVideoPlaying() {
    auto* video = playback();
    return video && video->IsPlaying();
}

void VideoPlayerManager::SetMediaEndReached(Callback onEndReached) {
    // The parameter hides the member of the same name, so this-> is needed to reach the callback
    // list.
    this->onEndReached.Add(std::move(onEndReached));
}

void VideoPlayerManager::SetPlayerStartedAction(Callback onPrepared) {
    onPlayerStarted.Add(std::move(onPrepared));
}

void VideoPlayerManager::SetPrepared(Callback onPrepared) { this->onPrepared.Add(std::move(onPrepared)); }

void VideoPlayerManager::SetPlaybackFailed(FailCallback onFailed) {
    onPlaybackFailed.Add(std::move(onFailed));
}

void VideoPlayerManager::Seek(float pct) {
    services::Log::Info("__________$$$$$$Seek**********");
    const double duration = Duration();
    // A pct of 0.25 in a 200 s video gives 50 s; without a playback the length is 0 and so is the
    // target.
    const double target = duration * pct;
    services::Log::Info("SEEEKING TO :- " + NumberText(target) + "  TOTAL TIME :- " + NumberText(duration));
    SeekToSeconds(target);
}

void VideoPlayerManager::SetNormalizedFrameTime(TimeChanged timeChanged) {
    normalizedFrameTime.Add(std::move(timeChanged));
}

void VideoPlayerManager::SetSeekCompleted(Callback seekCompleted) {
    onSeekCompleted.Add(std::move(seekCompleted));
}

double VideoPlayerManager::GetSliderValue() const { return Position() / Duration(); }

double VideoPlayerManager::Position() const {
    auto* video = playback();
    return video ? video->CurrentTime() : 0;
}

double VideoPlayerManager::Duration() const {
    auto* video = playback();
    return video ? video->Duration() : 0;
}

void VideoPlayerManager::SeekToSeconds(double seconds) {
    if (auto* video = playback()) video->Seek(seconds);
}

std::string VideoPlayerManager::CurrentTime() const { return GetTimeFromSeconds(Position()); }

std::string VideoPlayerManager::GetTimeFromSeconds(double seconds) {
    // Out-of-range lengths (no video, a broken file) read as zero rather than fail.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e15) seconds = 0;
    const long long whole = static_cast<long long>(std::trunc(seconds));
    char text[32];
    // 3725 s is 62 whole minutes and 5 s; 62 % 60 leaves 2, so the text is "02:05".
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60 % 60, whole % 60);
    return text;
}

std::string VideoPlayerManager::GetTimeFromSeconds(int seconds) {
    return GetTimeFromSeconds(static_cast<double>(seconds));
}
