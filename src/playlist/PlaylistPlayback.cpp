// Playback sequencing of the playlist: what a tap does, next and previous, the end of a
// video and the closing of the player.
#include "playlist/Playlist.h"

void Playlist::HookUpPlayer() {}

IMedia* Playlist::GetNextMedia() { return currentPlayingMedia; }

IMedia* Playlist::GetPreviousMedia() { return currentPlayingMedia; }

void Playlist::OnMediaClicked(IMedia*) {}

void Playlist::OnMediaPlayerClosed() {}

void Playlist::PlayVideoIfNoAds(IMedia*) {}

void Playlist::SetPrepared() {}

void Playlist::SetLastPlayedMediaStatus() {}

void Playlist::OnVideoEnd() {}
