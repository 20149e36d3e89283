// The playlist's view of the video cache for the grown-ups' page: what each cached
// video takes on disk, and deleting one of them.
#include <filesystem>

#include "files/FileUtils.h"
#include "playlist/Playlist.h"

std::vector<Playlist::CachedVideo> Playlist::CachedVideos() const {
    std::vector<CachedVideo> cached;
    const FileUtils* files = Files();
    if (!files) return cached;
    for (const engine::Handle<MediaObject>& media : videoThumbnails) {
        if (!media) continue;
        const MediaStatus status = media->GetMediaStatus();
        if (status != MediaStatus::PLAY && status != MediaStatus::PLAYING) continue;
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(files->GetVideoFilePath(*media), error);
        if (!error) cached.push_back({media, bytes});
    }
    return cached;
}

void Playlist::DeleteCachedVideo(const std::string& mediaName) {
    const FileUtils* files = Files();
    if (!files) return;
    for (const engine::Handle<MediaObject>& media : videoThumbnails) {
        if (!media || media->GetMediaName() != mediaName || media->GetMediaStatus() != MediaStatus::PLAY)
            continue;
        files->DeleteFolder(files->GetVideoFolderPath(*media));
        media->RefreshCurrentMediaStatus();
    }
}
