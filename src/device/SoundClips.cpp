/*
 * Finds a clip's name by its position in a table and sorts spoken clips from plain effects.
 */
#include "device/SoundClips.h"

#include <array>

std::string_view SoundClipName(SoundClips clip) {
    // The order must follow the enum's values: PLOP is 2 and finds names[2].
    static constexpr std::array<std::string_view, 16> names = {
        "BUTTON",      "CLOSE",      "PLOP",           "PASSCORRECT",  "PASSINCORRECT", "MAGICAL",
        "SWOOSHFRONT", "SWOOSHBACK", "DOWNLOAD",       "CALLGROWNUPS", "WELCOME",       "NOINTERNET",
        "MOREAPPS",    "BREAKTIME",  "DOWNLOADFAILED", "NEARLYBREAK",
    };
    auto index = static_cast<size_t>(clip);
    // The cast turns a negative value into a huge index, so this one comparison rejects it too.
    return index < names.size() ? names[index] : std::string_view{};
}

bool IsSpoken(SoundClips clip) {
    switch (clip) {
        case SoundClips::CALLGROWNUPS:
        case SoundClips::WELCOME:
        case SoundClips::NOINTERNET:
        case SoundClips::MOREAPPS:
        case SoundClips::BREAKTIME:
        case SoundClips::DOWNLOADFAILED:
        case SoundClips::NEARLYBREAK:
            return true;
        default:
            return false;
    }
}
