// Creates one libmpv player per player view, all with the same settings. Prepare opens
// libmpv on a worker of its own, which wakes the frame loop when it is done; the factory
// waits for it when it goes. Main thread.
#pragma once

#include <thread>

#include "platform/backends/mpv/MpvLibrary.h"
#include "platform/backends/mpv/MpvVideoPlayback.h"
#include "platform/services/Log.h"

namespace backends {

class MpvVideoPlaybackFactory final : public services::IVideoPlaybackFactory {
public:
    explicit MpvVideoPlaybackFactory(MpvSettings settings) : _settings(std::move(settings)) {}
    ~MpvVideoPlaybackFactory() override {
        if (_opener.joinable()) _opener.join();
    }
    MpvVideoPlaybackFactory(const MpvVideoPlaybackFactory&) = delete;
    MpvVideoPlaybackFactory& operator=(const MpvVideoPlaybackFactory&) = delete;
    // The player view shows no video without a playback; why is told here, once per view.
    std::unique_ptr<services::IVideoPlayback> Create() override {
        auto playback = MpvVideoPlayback::Create(_settings);
        if (!playback) {
            services::Log::Error(playback.error().message);
            return nullptr;
        }
        return std::move(*playback);
    }
    void Prepare() override {
        if (_opener.joinable() || MpvLibraryOpened()) return;
        _opener = std::thread([wake = _settings.wake] {
            OpenMpvLibrary();
            if (wake) wake();
        });
    }
    bool Ready() override { return MpvLibraryOpened(); }

private:
    MpvSettings _settings;
    std::thread _opener;
};

}  // namespace backends
