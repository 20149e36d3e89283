// Where a media button's video stands: cached, not cached, being fetched, or on screen.
#pragma once

#include <cstdint>

enum class MediaStatus : int32_t { PLAY = 0, DOWNLOAD = 1, DOWNLOADING = 2, PLAYING = 3 };
