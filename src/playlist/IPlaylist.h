// The playlist as media buttons and the player screen see it. The operations keep this
// order. Main thread only.
#pragma once

#include "files/IMedia.h"

class IPlaylist {
public:
    virtual ~IPlaylist() = default;
    virtual IMedia* GetNextMedia() = 0;
    virtual IMedia* GetPreviousMedia() = 0;
    virtual void OnMediaClicked(IMedia* media) = 0;
    virtual void OnMediaPlayerClosed() = 0;
    virtual void ToggleMediaAnimations(bool shouldAnimate) = 0;
};
