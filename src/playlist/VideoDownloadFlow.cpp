#include "playlist/VideoDownloadFlow.h"

#include "files/FileUtils.h"
#include "files/MediaStatus.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/services/ResourceBundle.h"
#include "playlist/Playlist.h"
#include "settings/AppGlobalConst.h"

// Where a download's result goes, and how to tell that it is still wanted.
struct VideoDownloadFlow::Target {
    VideoDownloadFlow* flow;
    unsigned generation;
    IMedia* media;
    engine::Handle<engine::SceneObject> object;
    bool hasObject;

    IMedia* Get() const {
        if (generation != _currentGeneration) return nullptr;
        if (hasObject && !object.Get()) return nullptr;
        return media;
    }
};

VideoDownloadFlow::VideoDownloadFlow(Hooks hooks)
    : _hooks(std::move(hooks)), _generation(++_currentGeneration) {}

VideoDownloadFlow::~VideoDownloadFlow() {
    if (_generation == _currentGeneration) ++_currentGeneration;
}

std::string VideoDownloadFlow::DownloadUrl(const IMedia& media) {
    return services::ResolveBundleUrl(AppGlobalConst::CDN_PATH() + media.GetVideoDownloadableUrl());
}

void VideoDownloadFlow::DownloadVideo(IMedia& media) {
    if (_hooks.isOnline && _hooks.isOnline()) {
        media.SetMediaStatus(MediaStatus::DOWNLOADING);
        if (_hooks.showToast) _hooks.showToast(Playlist::DOWNLOADING_TOAST);
        if (_hooks.playSound) _hooks.playSound(SoundClips::DOWNLOAD);
        StartVideoDownload(media);
    } else {
        if (_hooks.playSound) _hooks.playSound(SoundClips::NOINTERNET);
        if (_hooks.showToast) _hooks.showToast(Playlist::NO_INTERNET_TOAST);
    }
}

void VideoDownloadFlow::StartVideoDownload(IMedia& media) {
    IDownloadService* downloader = _hooks.downloader ? _hooks.downloader() : nullptr;
    if (!downloader) return;
    Target target{this, _generation, &media, {}, false};
    if (auto* component = dynamic_cast<engine::Component*>(&media)) {
        target.object = component->gameObject().handle();
        target.hasObject = true;
    }
    const std::string path = FileUtils::GetVideoFilePath(media);
    downloader->DownloadVideo(
        DownloadUrl(media), path,
        [target, path] {
            // Checked before touching the flow: a rebuilt scene has destroyed it.
            if (IMedia* media = target.Get()) {
                media->OnVideoDownloadComplete();
                target.flow->OnDownloadCompleted();
            } else {
                // The cache was emptied meanwhile (delete all videos); the video must not come back.
                FileUtils::DeleteFile(path);
                services::Log::Info("Dropped a download that ended after its playlist was rebuilt");
            }
        },
        [target](const std::string&, bool networkError) {
            if (IMedia* media = target.Get()) target.flow->Fail(*media, networkError);
        },
        [target](float progress) {
            if (IMedia* media = target.Get()) media->DownloadProgress(progress);
        });
}

void VideoDownloadFlow::Fail(IMedia& media, bool networkError) {
    // Only a tap sets DOWNLOADING; an automatic download fails as quietly as it ran.
    const bool tapped = media.GetMediaStatus() == MediaStatus::DOWNLOADING;
    media.OnVideoDownloadFailed();
    if (tapped && _hooks.downloadFailed) _hooks.downloadFailed(media, networkError);
}

void VideoDownloadFlow::OnDownloadCompleted() {
    StartAutoDownload();
    if (_hooks.refreshUpNext) _hooks.refreshUpNext();
}

void VideoDownloadFlow::StartAutoDownload() {
    if (!AppGlobalConst::IS_AUTO_DOWNLOAD_ALLOWED || !_hooks.buttons) return;
    for (IMedia* media : _hooks.buttons()) {
        if (media && media->GetMediaStatus() == MediaStatus::DOWNLOAD) {
            StartVideoDownload(*media);
            return;
        }
    }
}
