// The named sound effects. Each value's name is also the name of the clip in the
// resource folder "AudioClips" that plays for it.
#pragma once

#include <string_view>

enum class SoundClips {
    BUTTON = 0,
    CLOSE = 1,
    PLOP = 2,
    PASSCORRECT = 3,
    PASSINCORRECT = 4,
    MAGICAL = 5,
    SWOOSHFRONT = 6,
    SWOOSHBACK = 7,
    DOWNLOAD = 8,
    CALLGROWNUPS = 9,
    WELCOME = 10,
    NOINTERNET = 11,
    MOREAPPS = 12,
    // spoken over the break screen when the daily screen time is used up
    BREAKTIME = 13,
    DOWNLOADFAILED = 14,  // spoken: a download the child asked for failed
    NEARLYBREAK = 15,     // spoken as the last minutes before the break begin
};

// "PLOP" for SoundClips::PLOP; empty for a value outside the list.
std::string_view SoundClipName(SoundClips clip);
// Whether the clip speaks words, so that each language has its own.
bool IsSpoken(SoundClips clip);
