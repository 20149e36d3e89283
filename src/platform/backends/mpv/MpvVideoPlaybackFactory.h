// Creates one libmpv player per player view, all with the same settings. Main thread.
#pragma once

#include "platform/backends/mpv/MpvVideoPlayback.h"

namespace backends {

class MpvVideoPlaybackFactory final : public services::IVideoPlaybackFactory {
public:
    explicit MpvVideoPlaybackFactory(MpvSettings settings) : _settings(std::move(settings)) {}
    std::unique_ptr<services::IVideoPlayback> Create() override {
        return MpvVideoPlayback::Create(_settings);
    }

private:
    MpvSettings _settings;
};

}  // namespace backends
