// The player adapter as the playlist and the player screen see it. The operations keep
// this order. Main thread only.
#pragma once

#include <functional>
#include <string>

class IPlayer {
public:
    using Callback = std::function<void()>;
    // `fileUnreadable`: the file itself cannot be read as a video (not the player failing).
    using FailCallback = std::function<void(const std::string& reason, bool fileUnreadable)>;

    virtual ~IPlayer() = default;
    // Opens the video at the absolute path `caller` with auto-play, then runs the started
    // callbacks at once.
    virtual void SetVideoPath(const std::string& caller) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual bool IsVideoPlaying() = 0;
    // Each registration adds one more entry; none is ever removed.
    virtual void SetMediaEndReached(Callback onEndReached) = 0;
    virtual void SetPlayerStartedAction(Callback onPrepared) = 0;
    virtual void SetPrepared(Callback onPrepared) = 0;
    // Run when the opened video was not played: the file cannot be opened or decoded, or
    // no player could play it.
    virtual void SetPlaybackFailed(FailCallback onFailed) = 0;
};
