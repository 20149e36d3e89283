// The media-button template: a rounded card tinted per row, the thumbnail, the name
// band, the download/play icon and the download progress ring, with the pop-in animator
// ("ShowAnim") and the MediaObject wired to its parts, which it builds only while the
// card is near the grid's view.
#pragma once

#include "platform/engine/Template.h"

namespace scenes {

inline constexpr float MEDIA_BUTTON_WIDTH = 300;
inline constexpr float MEDIA_BUTTON_HEIGHT = 250;

engine::Template MakeMediaButtonTemplate();

}  // namespace scenes
