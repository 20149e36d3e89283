// The playlist's view of the video cache for the grown-ups' page: what each cached
// video takes on disk, and deleting one of them.
#include <filesystem>

#include "files/FileUtils.h"
#include "playlist/MediaObject.h"
#include "playlist/Playlist.h"

std::vector<Playlist::CachedVideo> Playlist::CachedVideos() const {
    std::vector<CachedVideo> cached;
    for (IMedia* media : videoThumbnails) {
        const MediaStatus status = media->GetMediaStatus();
        if (status != MediaStatus::PLAY && status != MediaStatus::PLAYING) continue;
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(FileUtils::GetVideoFilePath(*media), error);
        if (!error) cached.push_back({media, bytes});
    }
    return cached;
}

void Playlist::DeleteCachedVideo(IMedia* media) {
    if (!media || media->GetMediaStatus() != MediaStatus::PLAY) return;
    FileUtils::DeleteFolder(FileUtils::GetVideoFolderPath(*media));
    if (auto* button = dynamic_cast<MediaObject*>(media))
        button->RefreshCurrentMediaStatus();
    else
        media->SetMediaStatus(MediaStatus::DOWNLOAD);
}
