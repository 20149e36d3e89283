// Video playback over libmpv: mpv decodes and plays sound on its own threads; its video
// output is the render API's software target, so frames land in memory we own.
//
// Threading: all public operations run on the main thread. mpv's wakeup and render-update
// callbacks come from mpv's threads and only set atomic flags; PollEvents drains mpv's
// event queue and RenderFrame asks for a frame, both on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/VideoPlayback.h"

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace backends {

struct MpvSettings {
    // mpv's audio output list, e.g. "pulse,alsa"; "null" when there is no sound device.
    std::string audioOutput = "pulse,alsa";
};

class MpvVideoPlayback final : public services::IVideoPlayback {
public:
    // nullptr when mpv cannot start (no core, no render context).
    static std::unique_ptr<MpvVideoPlayback> Create(const MpvSettings& settings);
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
    bool RenderFrame(uint8_t* pixels, int width, int height, size_t stride) override;

private:
    explicit MpvVideoPlayback(mpv_handle* mpv);
    bool CreateRenderContext();
    void HandleEvent(const mpv_event& event);
    double DoubleProperty(const char* name) const;
    // The rotation the file's video track asks for, in degrees clockwise.
    int64_t VideoRotation() const;
    void SetPaused(bool paused);
    static void OnWakeup(void* self);
    static void OnRenderUpdate(void* self);

    mpv_handle* _mpv = nullptr;
    mpv_render_context* _render = nullptr;
    std::atomic<bool> _wakeup{true};
    std::atomic<bool> _renderUpdate{false};
    bool _framePending = false;

    // Events of any other playlist entry belong to a file that was replaced or stopped.
    int64_t _entryId = -1;
    bool _entryStarted = false;
    bool _loaded = false;
    bool _paused = false;
    bool _startedSent = false;
    bool _firstFrameSent = false;
    services::VideoSize _size;
    std::vector<services::VideoEvent> _events;
};

}  // namespace backends
