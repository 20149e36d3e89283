// A video playback whose clock and events the test drives: it plays nothing by itself.
// The test sets the duration and position, queues events (delivered by the next
// PollEvents, as a real backend would) and frames, and reads back what was asked of it.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/VideoPlayback.h"

namespace support {

class ScriptedVideoPlayback final : public services::IVideoPlayback {
public:
    // What the app asked for, in order.
    std::vector<std::string> opened;
    std::vector<double> seeks;
    int plays = 0, pauses = 0, stops = 0;
    // Pictures drawn into a buffer, new or again.
    int renders = 0;

    double duration = 0;
    double position = 0;
    bool playing = false;
    services::VideoSize size;

    void Push(services::VideoEventKind kind, int errorCode = 0) { _events.push_back({kind, errorCode}); }
    // The next RenderFrame fills the buffer with this colour.
    void QueueFrame(uint8_t r, uint8_t g, uint8_t b) {
        _frame[0] = r, _frame[1] = g, _frame[2] = b;
        _framePending = true;
    }

    bool Open(const std::string& absolutePath, bool autoPlay) override {
        opened.push_back(absolutePath);
        playing = autoPlay;
        position = 0;
        return !absolutePath.empty() && absolutePath[0] == '/';
    }
    void Play() override {
        ++plays;
        playing = true;
    }
    void Pause() override {
        ++pauses;
        playing = false;
    }
    void Stop() override {
        ++stops;
        playing = false;
    }
    bool IsPlaying() const override { return playing; }
    void Seek(double seconds) override {
        seeks.push_back(seconds);
        position = seconds;
    }
    double CurrentTime() const override { return position; }
    double Duration() const override { return duration; }
    std::vector<services::VideoEvent> PollEvents() override { return std::exchange(_events, {}); }
    services::VideoSize FrameSize() const override { return size; }
    bool HasNewFrame() override { return _framePending; }
    bool RenderFrame(uint8_t* pixels, int width, int height, size_t stride,
                     services::PixelLayout layout) override {
        if (!_framePending) return false;
        _framePending = false;
        _rendered = true;
        return RedrawFrame(pixels, width, height, stride, layout);
    }
    bool RedrawFrame(uint8_t* pixels, int width, int height, size_t stride,
                     services::PixelLayout layout) override {
        if (!_rendered) return false;
        ++renders;
        // Where red, green and blue lie in each pixel's four bytes.
        using services::PixelLayout;
        const int red = layout == PixelLayout::BGRX   ? 2
                        : layout == PixelLayout::XRGB ? 1
                        : layout == PixelLayout::XBGR ? 3
                                                      : 0;
        const int blue = layout == PixelLayout::BGRX   ? 0
                         : layout == PixelLayout::XRGB ? 3
                         : layout == PixelLayout::XBGR ? 1
                                                       : 2;
        const int green = layout == PixelLayout::XRGB ? 2 : layout == PixelLayout::XBGR ? 2 : 1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* p = pixels + y * stride + x * 4;
                p[0] = p[1] = p[2] = p[3] = 0;
                p[red] = _frame[0], p[green] = _frame[1], p[blue] = _frame[2];
            }
        }
        return true;
    }

private:
    std::vector<services::VideoEvent> _events;
    uint8_t _frame[3] = {0, 0, 0};
    bool _rendered = false;
    bool _framePending = false;
};

// Hands out scripted playbacks and keeps a pointer to the latest for the test.
class ScriptedVideoPlaybackFactory final : public services::IVideoPlaybackFactory {
public:
    ScriptedVideoPlayback* last = nullptr;
    std::unique_ptr<services::IVideoPlayback> Create() override {
        auto playback = std::make_unique<ScriptedVideoPlayback>();
        last = playback.get();
        return playback;
    }
};

}  // namespace support
