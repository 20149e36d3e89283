// Video playbacks that start their player on the first Open, so that the player view,
// built with the main screen, costs nothing until a video is opened: libmpv's start-up
// (its threads, the render context) stays out of the app's start and out of every run
// that never plays. Until then a playback reads as an empty one: nothing playing, no
// picture, no events. The player's libraries load off the main thread: a file opened
// before they are ready waits for them without holding up a frame, and opens on the first
// PollEvents after. When the player cannot start, an Error event says so.
// Main thread only, as the playbacks it makes.
#pragma once

#include <memory>

#include "platform/services/VideoPlayback.h"

namespace app {

class LazyVideoPlaybackFactory final : public services::IVideoPlaybackFactory {
public:
    // `players` makes the real playbacks and must outlive every playback made here.
    explicit LazyVideoPlaybackFactory(services::IVideoPlaybackFactory& players) : _players(players) {}
    std::unique_ptr<services::IVideoPlayback> Create() override;

private:
    services::IVideoPlaybackFactory& _players;
};

}  // namespace app
