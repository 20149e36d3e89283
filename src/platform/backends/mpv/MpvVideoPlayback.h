// Video playback over libmpv: mpv decodes and plays sound on its own threads; its video
// output is the render API's software target, so frames land in memory we own.
//
// Threading: all public operations run on the main thread. mpv's wakeup and render-update
// callbacks come from mpv's threads and only set atomic flags (and call the settings'
// wake, so that a sleeping frame loop comes round); PollEvents drains mpv's event queue
// and RenderFrame asks for a frame, both on the main thread. Nothing here waits for mpv:
// position, length and picture size are observed properties, kept as their change
// events arrive, and a frame is rendered only once mpv says it is there, without waiting
// for its display time.
//
// A stop is sent asynchronously: mpv may take a fifth of a second closing the file's
// outputs. Until mpv replies to it, mpv's core is not asked anything (a synchronous call
// would wait behind the stop), and a file opened meanwhile is loaded once the reply
// comes, so that the stop can never end the file opened after it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Error.h"
#include "platform/services/VideoPlayback.h"

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace backends {

struct MpvLibrary;

struct MpvSettings {
    // mpv's audio output list, e.g. "pulse,alsa"; "null" when there is no sound device.
    std::string audioOutput = "pulse,alsa";
    // Called from mpv's threads whenever an event or a picture is ready; may be empty.
    std::function<void()> wake;
};

class MpvVideoPlayback final : public services::IVideoPlayback {
public:
    // Fails when mpv cannot start (libmpv missing, no core, no render context).
    static services::ErrorOr<std::unique_ptr<MpvVideoPlayback>> Create(const MpvSettings& settings);
    ~MpvVideoPlayback() override;
    MpvVideoPlayback(const MpvVideoPlayback&) = delete;
    MpvVideoPlayback& operator=(const MpvVideoPlayback&) = delete;

    bool Open(const std::string& absolutePath, bool autoPlay) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override;
    void Seek(double seconds) override;
    double CurrentTime() const override;
    double Duration() const override;
    std::vector<services::VideoEvent> PollEvents() override;
    services::VideoSize FrameSize() const override;
    bool HasNewFrame() override;
    bool RenderFrame(uint8_t* pixels, int width, int height, size_t stride,
                     services::PixelLayout layout) override;
    bool RedrawFrame(uint8_t* pixels, int width, int height, size_t stride,
                     services::PixelLayout layout) override;

private:
    MpvVideoPlayback(const MpvLibrary& api, mpv_handle* mpv, std::function<void()> wake);
    services::ErrorOr<> CreateRenderContext();
    void ObserveProperties();
    void HandleEvent(const mpv_event& event);
    // The rotation the file's video track asks for, in degrees clockwise.
    int64_t VideoRotation() const;
    void HandlePropertyChange(const mpv_event& event);
    void Forget();
    void SetPaused(bool paused);
    // Has mpv load the file; false, with an error event, when mpv refuses it.
    bool Load(const std::string& absolutePath);
    // Sends what waited for the stops to be done.
    void StopsDone();
    // Has mpv draw its newest picture (the one last drawn when no other came since).
    bool Render(uint8_t* pixels, int width, int height, size_t stride, services::PixelLayout layout);
    static void OnWakeup(void* self);
    static void OnRenderUpdate(void* self);

    const MpvLibrary* _api;
    mpv_handle* _mpv = nullptr;
    const std::function<void()> _wake;
    mpv_render_context* _render = nullptr;
    std::atomic<bool> _wakeup{true};
    std::atomic<bool> _renderUpdate{false};
    bool _framePending = false;
    // Whether the open file's picture has been rendered at least once.
    bool _rendered = false;

    // Events of any other playlist entry belong to a file that was replaced or stopped.
    int64_t _entryId = -1;
    bool _entryStarted = false;
    bool _loaded = false;
    bool _paused = false;
    bool _startedSent = false;
    // Stops sent that mpv has not yet replied to; the file and the pause state to send
    // once it has.
    int _stopsPending = 0;
    std::string _waitingPath;
    bool _pauseWaiting = false;
    bool _firstFrameSent = false;
    services::VideoSize _size;
    double _time = 0;
    double _duration = 0;
    std::vector<services::VideoEvent> _events;
};

}  // namespace backends
