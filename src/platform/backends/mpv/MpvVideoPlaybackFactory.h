// Creates one libmpv player per player view, all with the same settings. Main thread.
#pragma once

#include "platform/backends/mpv/MpvVideoPlayback.h"
#include "platform/services/Log.h"

namespace backends {

class MpvVideoPlaybackFactory final : public services::IVideoPlaybackFactory {
public:
    explicit MpvVideoPlaybackFactory(MpvSettings settings) : _settings(std::move(settings)) {}
    // The player view shows no video without a playback; why is told here, once per view.
    std::unique_ptr<services::IVideoPlayback> Create() override {
        auto playback = MpvVideoPlayback::Create(_settings);
        if (!playback) {
            services::Log::Error(playback.error().message);
            return nullptr;
        }
        return std::move(*playback);
    }

private:
    MpvSettings _settings;
};

}  // namespace backends
