// Text from outside (a catalogue name, a push message) can be any length, and the font
// library rasterises a whole string at once: megabytes of text become a picture too large
// to make. So what a text widget shows is cut to a length no screen can show anyway.
#pragma once

#include <cstddef>
#include <string>

namespace gui {

// More characters than fit on any line or dialog of the app.
constexpr std::size_t MAX_SHOWN_CHARACTERS = 300;

// `text` itself when it has at most MAX_SHOWN_CHARACTERS characters (UTF-8 code points),
// else its first MAX_SHOWN_CHARACTERS - 1 characters and an ellipsis ("…").
std::string CutForDisplay(std::string text);

}  // namespace gui
