// The playlist's download flow: a tap on a not-cached button, the callbacks of one
// download, and the chain of automatic downloads. The flow itself lives in
// VideoDownloadFlow; the playlist hands it the hooks the scene set.
#include "playlist/Playlist.h"
#include "playlist/VideoDownloadFlow.h"

namespace {

VideoDownloadFlow& Flow(std::unique_ptr<VideoDownloadFlow>& flow, Playlist& playlist) {
    if (!flow) flow = std::make_unique<VideoDownloadFlow>(playlist.downloadHooks);
    return *flow;
}

}  // namespace

void Playlist::DownloadVideo(IMedia* media) {
    if (media) Flow(_downloadFlow, *this).DownloadVideo(*media);
}

void Playlist::StartVideoDownload(IMedia* media) {
    if (media) Flow(_downloadFlow, *this).StartVideoDownload(*media);
}

void Playlist::OnDownloadCompleted() { Flow(_downloadFlow, *this).OnDownloadCompleted(); }

void Playlist::StartAutoDownload() { Flow(_downloadFlow, *this).StartAutoDownload(); }
