#include "platform/ui/TextCut.h"

namespace gui {

std::string CutForDisplay(std::string text) {
    if (text.size() <= MAX_SHOWN_CHARACTERS) return text;  // no fewer bytes than characters
    std::size_t characters = 0, lastKept = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A continuation byte (10xxxxxx) belongs to the character before it.
        if ((static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) continue;
        if (characters == MAX_SHOWN_CHARACTERS - 1) lastKept = at;
        if (characters == MAX_SHOWN_CHARACTERS) {
            text.resize(lastKept);
            return text + "\u2026";
        }
        ++characters;
    }
    return text;
}

}  // namespace gui
