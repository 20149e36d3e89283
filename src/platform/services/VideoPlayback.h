// Video playback: one playback per player view opens a local video file, plays it with
// sound, and hands out its picture frame by frame.
//
// Threading: every operation is called on the main thread. A backend that decodes on its
// own threads keeps what they report until PollEvents, which the frame loop's owner calls
// once per frame, so events reach the app on the main thread in frame order. Frames are
// pulled the same way: RenderFrame copies the latest picture when one is ready.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/PixelLayout.h"

namespace services {

enum class VideoEventKind {
    ReadyToPlay,      // the file is open; duration and size are known
    Started,          // playback began after an open
    FirstFrameReady,  // the first picture of the opened file can be drawn
    FinishedPlaying,  // the file played to its end
    Error,            // the file was not played; errorCode says why
};

struct VideoEvent {
    VideoEventKind kind = VideoEventKind::Error;
    int errorCode = 0;           // 0 unless kind is Error
    std::string errorText = {};  // what errorCode means, for the log
    // An Error about the file itself (it cannot be read as a video), as opposed to one
    // about the player or its outputs, which another try may get past. Only such a file
    // may be thrown away.
    bool fileUnreadable = false;
};

struct VideoSize {
    int width = 0;
    int height = 0;
};

class IVideoPlayback {
public:
    virtual ~IVideoPlayback() = default;

    // Opens the file at `absolutePath`, replacing whatever was open. Returns false when the
    // request was refused outright (a relative path); a file that turns out unplayable is
    // reported later as an Error event instead. A sound or picture output that cannot be
    // opened is no error: the file plays on without it and ends as FinishedPlaying.
    virtual bool Open(const std::string& absolutePath, bool autoPlay) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Closes the file; nothing plays until the next Open.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // Moves to `seconds` from the start; playing or paused stays as it was.
    virtual void Seek(double seconds) = 0;
    // Position and length in seconds; 0 while nothing is open.
    virtual double CurrentTime() const = 0;
    virtual double Duration() const = 0;

    // Everything that happened since the last call, oldest first.
    virtual std::vector<VideoEvent> PollEvents() = 0;

    // The picture's size in pixels; {0, 0} until known, which may be only once the first
    // picture has been rendered (at whatever size the caller chose).
    virtual VideoSize FrameSize() const = 0;
    // Whether a picture newer than the last one rendered is ready. Ask before locking a
    // texture whose old contents are lost on lock.
    virtual bool HasNewFrame() = 0;
    // When a new picture is ready, draws it into `pixels` (four bytes per pixel laid out as
    // `layout` says, `stride` bytes per row, `width` x `height`) keeping its aspect ratio,
    // and returns true. Returns false and leaves the buffer alone when nothing new is ready.
    virtual bool RenderFrame(uint8_t* pixels, int width, int height, size_t stride, PixelLayout layout) = 0;
    // Draws the picture last rendered once more, as RenderFrame would and at any size (its
    // copy was lost, or it is wanted elsewhere). False when there is none.
    virtual bool RedrawFrame(uint8_t* pixels, int width, int height, size_t stride, PixelLayout layout) = 0;
};

// Creates one playback per player view (Platform::video).
class IVideoPlaybackFactory {
public:
    virtual ~IVideoPlaybackFactory() = default;
    // nullptr when the backend cannot start a player.
    virtual std::unique_ptr<IVideoPlayback> Create() = 0;
    // Begins, off the main thread, what the first Create would otherwise wait for (loading
    // the player's libraries); returns at once. Until Ready, Create may take many frames.
    virtual void Prepare() {}
    virtual bool Ready() { return true; }
};

}  // namespace services
