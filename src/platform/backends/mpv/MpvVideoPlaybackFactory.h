// Creates one libmpv player per player view, all with the same settings. Main thread.
#pragma once

#include "platform/backends/mpv/MpvLibrary.h"
#include "platform/backends/mpv/MpvVideoPlayback.h"

namespace backends {

class MpvVideoPlaybackFactory final : public services::IVideoPlaybackFactory {
public:
    explicit MpvVideoPlaybackFactory(MpvSettings settings) : _settings(std::move(settings)) {}
    std::unique_ptr<services::IVideoPlayback> Create() override {
        return MpvVideoPlayback::Create(_settings);
    }
    void Prepare() override { BeginOpeningMpvLibrary(); }
    bool Ready() override { return MpvLibraryOpened(); }

private:
    MpvSettings _settings;
};

}  // namespace backends
