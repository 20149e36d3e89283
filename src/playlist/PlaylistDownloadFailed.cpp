// The playlist's download flow: a tap on a not-cached button, the callbacks of one
// download, and the chain of automatic downloads. The flow itself lives in
// VideoDownloadFlow; the playlist hands it the hooks the scene set.
#include "core/Master.h"
#include "device/SoundClips.h"
#include "device/Sounds.h"
#include "playlist/MediaObject.h"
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

void Playlist::OnTappedDownloadFailed(IMedia& media, bool networkError) {
    if (auto* button = dynamic_cast<MediaObject*>(&media)) button->ShowDownloadFailed();
    // One answer at a time: a second failure replaces the voice of the first.
    StopCoroutine("SayDownloadFailed");
    StartCoroutine(SayDownloadFailed(networkError), "SayDownloadFailed");
}

engine::Task Playlist::SayDownloadFailed(bool networkError) {
    Sounds* sounds = Master::instance() ? Master::instance()->sounds() : nullptr;
    if (!sounds) co_return;
    if (networkError) {
        sounds->PlayAudio(SoundClips::NOINTERNET);
        // The one effect source cuts a clip off: the second waits for the first, within reason.
        for (double waited = 0; sounds->IsPlaying() && waited < NO_INTERNET_VOICE_SECONDS;
             waited += world().time().deltaTime())
            co_await engine::NextFrame{};
    }
    sounds->PlayAudio(SoundClips::DOWNLOADFAILED);
}
