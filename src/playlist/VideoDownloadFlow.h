// The playlist's download flow for its media buttons: the tap on a not-cached button, the
// three callbacks of one download, and the chain of automatic downloads. Playlist owns one
// and forwards DownloadVideo, StartVideoDownload, OnDownloadCompleted and StartAutoDownload
// to it; the scene-facing calls (toast, sounds, the up-next refresh, the hub's downloader)
// come in as hooks so that the flow does not depend on the player screen. A failed
// download that was tapped (not one started automatically) is told to the scene, which
// answers the child with a picture and a voice.
//
// Downloads run on the hub and can end after the main scene was rebuilt (delete all
// videos reloads it). Such a late download is dropped: its file is removed, so a deleted
// video does not come back, and no destroyed button is touched. A download belongs to the
// flow that started it and to its button's object, and holds handles to both, which read
// as absent once either is destroyed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/SoundClips.h"
#include "files/IDownloadService.h"
#include "files/IMedia.h"
#include "platform/engine/Handle.h"

class VideoDownloadFlow : public engine::Object {
public:
    struct Hooks {
        std::function<std::vector<IMedia*>()> buttons;  // in catalogue order
        std::function<IDownloadService*()> downloader;
        std::function<bool()> isOnline;
        std::function<void(const std::string&)> showToast;
        std::function<void(SoundClips)> playSound;
        std::function<void()> refreshUpNext;
        // A download the child asked for failed: after the button went back to DOWNLOAD.
        std::function<void(IMedia&, bool networkError)> downloadFailed;
    };

    explicit VideoDownloadFlow(Hooks hooks);

    void DownloadVideo(IMedia& media);
    void StartVideoDownload(IMedia& media);
    void OnDownloadCompleted();
    void StartAutoDownload();

    // The content CDN base URL immediately followed by the media's path; nothing added
    // or removed between them.
    static std::string DownloadUrl(const IMedia& media);

private:
    struct Target;
    void Fail(IMedia& media, bool networkError);

    Hooks _hooks;
};
