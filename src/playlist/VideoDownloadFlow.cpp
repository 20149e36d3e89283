/*
 * Takes a media button's video from a tap, or from the automatic chain, to a file in the cache.
 * Both ways meet in StartVideoDownload; a tap marks the button DOWNLOADING first, and Fail later
 * reads that mark to tell the two apart. A success leads through Complete to StartAutoDownload, so
 * automatic downloads follow one another, while a failure starts no further one. The hooks are
 * tested before use, so a scene may leave them empty.
 */
#include "playlist/VideoDownloadFlow.h"

#include "files/FileUtils.h"
#include "files/MediaStatus.h"
#include "platform/engine/BindWeak.h"
#include "platform/services/Log.h"
#include "platform/services/ResourceBundle.h"
#include "settings/AppGlobalConst.h"

VideoDownloadFlow::VideoDownloadFlow(Hooks hooks, FileUtils& files, const AppGlobalConst& constants)
    : _hooks(std::move(hooks)), _files(files), _constants(constants) {}

std::string VideoDownloadFlow::DownloadUrl(const IMedia& media) const {
    return services::ResolveBundleUrl(_files.bundle(), _constants.CDN_PATH() + media.GetVideoDownloadableUrl());
}

void VideoDownloadFlow::DownloadVideo(const engine::Handle<IMedia>& media) {
    if (!media) return;
    // A flow without an isOnline hook counts as offline and takes the other branch.
    if (_hooks.isOnline && _hooks.isOnline()) {
        // The status must be set before the download starts, because Fail reports a failure to the
        // scene only for a button it finds in DOWNLOADING.
        media->SetMediaStatus(MediaStatus::DOWNLOADING);
        if (_hooks.showToast) _hooks.showToast(DOWNLOADING_TOAST);
        if (_hooks.playSound) _hooks.playSound(SoundClips::DOWNLOAD);
        StartVideoDownload(media);
    } else {
        if (_hooks.playSound) _hooks.playSound(SoundClips::NOINTERNET);
        if (_hooks.showToast) _hooks.showToast(NO_INTERNET_TOAST);
    }
}

void VideoDownloadFlow::TellDownloadInProgress() {
    if (_hooks.showToast) _hooks.showToast(IN_PROGRESS_TOAST);
}

void VideoDownloadFlow::StartVideoDownload(const engine::Handle<IMedia>& media) {
    IDownloadService* downloader = _hooks.downloader ? _hooks.downloader() : nullptr;
    if (!downloader || !media) return;
    // The path is worked out now and copied into the callback, since the button it comes from may
    // be gone when the download ends.
    const std::string path = _files.GetVideoFilePath(*media);
    // The completion callback holds the files by reference instead of reaching them through the
    // flow, so it can still remove the file after the flow is destroyed.
    downloader->DownloadVideo(
        DownloadUrl(*media), path,
        [complete = engine::BindWeak(this, &VideoDownloadFlow::Complete, media), &files = _files, path] {
            if (complete()) return;
            // The scene was rebuilt meanwhile (delete all videos emptied the cache): the
            // video must not come back.
            files.DeleteFile(path);
            services::Log::Info("Dropped a download that ended after its playlist was rebuilt");
        },
        engine::BindWeak(this, &VideoDownloadFlow::Fail, media),
        engine::BindWeak(this, &VideoDownloadFlow::Progress, media));
}

bool VideoDownloadFlow::Complete(const engine::Handle<IMedia>& media) {
    IMedia* button = media.Get();
    // False makes the completion callback delete the downloaded file, so it must mean that no
    // button took the video.
    if (!button) return false;
    button->OnVideoDownloadComplete();
    OnDownloadCompleted();
    return true;
}

void VideoDownloadFlow::Fail(const engine::Handle<IMedia>& media, const std::string&, bool networkError) {
    IMedia* button = media.Get();
    if (!button) return;
    // Only a tap sets DOWNLOADING; an automatic download fails as quietly as it ran.
    const bool tapped = button->GetMediaStatus() == MediaStatus::DOWNLOADING;
    // The status has to be read before this call, which puts the button back to DOWNLOAD and so
    // wipes out the sign of a tap.
    button->OnVideoDownloadFailed();
    if (tapped && _hooks.downloadFailed) _hooks.downloadFailed(*button, networkError);
}

void VideoDownloadFlow::Progress(const engine::Handle<IMedia>& media, float progress) {
    if (IMedia* button = media.Get()) button->DownloadProgress(progress);
}

void VideoDownloadFlow::OnDownloadCompleted() {
    StartAutoDownload();
    if (_hooks.refreshUpNext) _hooks.refreshUpNext();
}

// Starts at most one download: the first button in DOWNLOAD, in the order of the hook. With the
// statuses DOWNLOADING, DOWNLOAD, DOWNLOAD it takes the second button; the third waits for a later
// completion. The status is left alone here, which is what keeps a failure of this download quiet.
void VideoDownloadFlow::StartAutoDownload() {
    if (!_constants.IS_AUTO_DOWNLOAD_ALLOWED || !_hooks.buttons) return;
    for (const engine::Handle<IMedia>& media : _hooks.buttons()) {
        if (media && media->GetMediaStatus() == MediaStatus::DOWNLOAD) {
            StartVideoDownload(media);
            return;
        }
    }
}
