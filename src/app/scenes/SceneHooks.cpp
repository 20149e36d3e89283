#include "app/scenes/SceneHooks.h"

#include "core/Master.h"
#include "device/QbInternet.h"
#include "device/Sounds.h"
#include "player/Toast.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/Playlist.h"

namespace scenes {

VideoDownloadFlow::Hooks SceneHooks(Playlist& playlist) {
    auto self = playlist.handle<Playlist>();
    return {
        .buttons = [self] { return self ? self->videoThumbnails : std::vector<IMedia*>{}; },
        .downloader = [] { return Master::instance()->downloader(); },
        .isOnline = [] { return QbInternet::Status(); },
        .showToast =
            [self](const std::string& message) {
                if (self && self->toastMessenger) self->toastMessenger->ShowToast(message, {});
            },
        .playSound = [](SoundClips clip) { Master::instance()->sounds()->PlayAudio(clip); },
        .refreshUpNext =
            [self] {
                if (auto* screen = VideoSceneUIManager::instance; self && screen) screen->RefreshUpNext();
            },
        .downloadFailed =
            [self](IMedia& media, bool networkError) {
                if (self) self->OnTappedDownloadFailed(media, networkError);
            },
    };
}

}  // namespace scenes
