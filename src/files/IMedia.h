// One media button as the playlist, the downloader and the player screen see it.
// The operations keep this order; implementations live on the main thread.
#pragma once

#include <string>

#include "files/MediaStatus.h"
#include "platform/ui/Sprite.h"

namespace gui {
class ParticleEffect;
}

class IMedia {
public:
    virtual ~IMedia() = default;
    virtual std::string GetMediaName() const = 0;
    virtual MediaStatus GetMediaStatus() const = 0;
    // Sets the status only; the icons are not redrawn.
    virtual void SetMediaStatus(MediaStatus status) = 0;
    // The video's path relative to the content CDN base URL.
    virtual std::string GetVideoDownloadableUrl() const = 0;
    virtual void OnVideoDownloadComplete() = 0;
    virtual void OnVideoDownloadFailed() = 0;
    virtual void DownloadProgress(float progressCompleted) = 0;
    virtual void ToggleAnimationState(bool shouldStartAnim) = 0;
    virtual std::string GetMediaDownlaodedName() const = 0;
    // ".webm" or ".mp4".
    virtual std::string GetMediaExtension() const = 0;
    virtual gui::SpritePtr GetSprite() const = 0;
    virtual void StartUpAnimation(gui::ParticleEffect* particle, bool showFastAnim) = 0;
};
