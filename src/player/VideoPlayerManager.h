// The player adapter: a thin layer over the video playback component on the same scene
// object (gui::VideoImage). It opens a cached video, starts, pauses, stops and seeks it,
// reports its position, and relays the playback's started, first-frame and finished
// events to callback lists; an error of the opened file is logged with its reason and
// relayed too, so that a cached file that cannot play does not stay cached. Main thread only; the component
// raises its events from its Update, in frame order.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/services/VideoPlayback.h"
#include "player/ISeekBarListener.h"
#include "playlist/IPlayer.h"

namespace gui {
class VideoImage;
}

class VideoPlayerManager : public engine::Component, public IPlayer, public ISeekBarListener {
public:
    using Callback = IPlayer::Callback;
    using TimeChanged = ISeekBarListener::TimeChanged;

    // Registrations accumulate: the same handler added twice runs twice.
    engine::Event<> onEndReached;
    engine::Event<> onPlayerStarted;
    engine::Event<> onPrepared;
    engine::Event<const std::string&, bool> onPlaybackFailed;
    // Kept for the seek bar's registrations; the adapter never raises these two.
    engine::Event<float> normalizedFrameTime;
    engine::Event<> onSeekCompleted;

    // IPlayer
    void SetVideoPath(const std::string& caller) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsVideoPlaying() override;
    void SetMediaEndReached(Callback onEndReached) override;
    void SetPlayerStartedAction(Callback onPrepared) override;
    void SetPrepared(Callback onPrepared) override;
    void SetPlaybackFailed(FailCallback onFailed) override;

    // ISeekBarListener
    void Seek(float pct) override;
    void SetNormalizedFrameTime(TimeChanged timeChanged) override;
    void SetSeekCompleted(Callback seekCompleted) override;

    // Position ÷ length; not a number (or infinite) while the length is 0.
    double GetSliderValue() const;
    // In seconds; 0 without a playback.
    double Position() const;
    double Duration() const;
    void SeekToSeconds(double seconds);
    std::string CurrentTime() const;
    // "mm:ss" of the duration's minutes and seconds components; hours are dropped.
    static std::string GetTimeFromSeconds(double seconds);
    static std::string GetTimeFromSeconds(int seconds);

    void OnMediaPlayerEvent(const services::VideoEvent& event);

protected:
    void Awake() override;
    void Start() override;
    // Sent to the background, the video stops where it is; back, it plays on from there
    // if it was playing.
    void OnApplicationPause(bool paused) override;

private:
    services::IVideoPlayback* playback() const;

    bool _pausedInBackground = false;
    engine::Handle<gui::VideoImage> videoPlayer;
    std::string _openedPath;
};
