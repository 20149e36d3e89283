// The playlist's download flow: a tap on a not-cached button, the callbacks of one
// download, and the chain of automatic downloads.
#include "playlist/Playlist.h"

void Playlist::DownloadVideo(IMedia*) {}

void Playlist::StartVideoDownload(IMedia*) {}

void Playlist::OnDownloadCompleted() {}

void Playlist::StartAutoDownload() {}
