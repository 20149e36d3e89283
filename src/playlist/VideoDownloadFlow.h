// The playlist's download flow for its media buttons: the tap on a not-cached button, the
// three callbacks of one download, and the chain of automatic downloads. Playlist owns one,
// made with the hooks the scene set and the hub's content constants (the CDN path, whether
// automatic downloads are allowed), and hands it the taps that concern downloads; the
// scene-facing calls (toast, sounds, the up-next refresh, the hub's downloader) come in as
// hooks so that the flow does not depend on the player screen. A failed download that was
// tapped (not one started automatically) is told to the scene, which answers the child
// with a picture and a voice.
//
// Downloads run on the hub and can end after the main scene was rebuilt (delete all
// videos reloads it). Such a late download is dropped: its file is removed, so a deleted
// video does not come back, and no destroyed button is touched. A download's callbacks
// are bound to the flow that started it and carry a handle to its button, so they do
// nothing once either is destroyed. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/SoundClips.h"
#include "files/IDownloadService.h"
#include "files/IMedia.h"
#include "platform/engine/Handle.h"
#include "platform/services/Tr.h"

class AppGlobalConst;
class FileUtils;

class VideoDownloadFlow : public engine::Object {
public:
    // The toasts of the grid, for grown-ups.
    static constexpr const char* DOWNLOADING_TOAST = N_("Downloading Video !!");
    static constexpr const char* NO_INTERNET_TOAST = N_("No Internet Connection !!");
    static constexpr const char* IN_PROGRESS_TOAST = N_("Video Download In Progress !!");
    // Replaces the downloading toast when a tapped download fails while it shows.
    static constexpr const char* DOWNLOAD_FAILED_TOAST = N_("Oops! Let's try again.");

    struct Hooks {
        std::function<std::vector<engine::Handle<IMedia>>()> buttons;  // in catalogue order
        std::function<IDownloadService*()> downloader;
        std::function<bool()> isOnline;
        std::function<void(const std::string&)> showToast;
        std::function<void(SoundClips)> playSound;
        std::function<void()> refreshUpNext;
        // A download the child asked for failed: after the button went back to DOWNLOAD.
        std::function<void(IMedia&, bool networkError)> downloadFailed;
    };

    // Downloads are written to the cache of `files` from the CDN the `constants` name; both
    // must outlive every download the flow starts (the hub owns them and the downloader).
    VideoDownloadFlow(Hooks hooks, FileUtils& files, const AppGlobalConst& constants);

    void DownloadVideo(const engine::Handle<IMedia>& media);
    // A tap on a button whose download runs: the user is told it is under way.
    void TellDownloadInProgress();
    void StartVideoDownload(const engine::Handle<IMedia>& media);
    void OnDownloadCompleted();
    void StartAutoDownload();

    // The content CDN base URL immediately followed by the media's path; nothing added
    // or removed between them.
    std::string DownloadUrl(const IMedia& media) const;

private:
    // The three ends of one download; each does nothing once its button is gone.
    bool Complete(const engine::Handle<IMedia>& media);
    void Fail(const engine::Handle<IMedia>& media, const std::string& error, bool networkError);
    void Progress(const engine::Handle<IMedia>& media, float progress);

    Hooks _hooks;
    FileUtils& _files;
    const AppGlobalConst& _constants;
};
