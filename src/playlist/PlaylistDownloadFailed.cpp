// The playlist's answer to a failed download the child asked for: the "try again" sign
// on its button and a voice.
#include "device/SoundClips.h"
#include "device/Sounds.h"
#include "platform/engine/World.h"
#include "playlist/Playlist.h"

void Playlist::OnTappedDownloadFailed(IMedia& media, bool networkError) {
    if (MediaObject* button = ButtonOf(&media).Get()) button->ShowDownloadFailed();
    // One answer at a time: a second failure replaces the voice of the first.
    StopCoroutine("SayDownloadFailed");
    StartCoroutine(SayDownloadFailed(networkError), "SayDownloadFailed");
}

engine::Task Playlist::SayDownloadFailed(bool networkError) {
    Sounds* sounds = hub ? hub->sounds() : nullptr;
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
