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

// Where a download's result goes, and how to tell that it is still wanted. A button on a
// scene object lives as long as that object; any other media as long as the flow.
struct VideoDownloadFlow::Target {
    engine::Handle<VideoDownloadFlow> flow;
    engine::Handle<IMedia> media;

    Target(VideoDownloadFlow& owner, IMedia& media) : flow(owner) {
        auto* component = dynamic_cast<engine::Component*>(&media);
        const engine::Object& life =
            component ? static_cast<const engine::Object&>(component->gameObject()) : owner;
        this->media = engine::Handle<IMedia>(life, &media);
    }

    IMedia* Get() const { return flow ? media.Get() : nullptr; }
};

VideoDownloadFlow::VideoDownloadFlow(Hooks hooks) : _hooks(std::move(hooks)) {}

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
    const Target target(*this, media);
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
