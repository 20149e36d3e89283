// The colour of a catalogue row, in its own source so that whatever reads catalogue
// text can use it without the media button around it.
#include <cctype>

#include "playlist/MediaObject.h"

namespace {

// Resuming the search at the erased position catches copies that follow directly, so "##12"
// becomes "12". The searched text must not be empty, or find would match at the same spot forever.
void RemoveAll(std::string& text, const std::string& what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

// The caller makes sure two characters exist from that position. Either case is accepted: "fF"
// gives 15 * 16 + 15 = 255.
std::optional<int> HexByte(const std::string& text, size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        char c = text[i];
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

// Takes RRGGBB with an optional AA: "#FF8000" gives 255, 128, 0, so red 1.0, green about 0.5, blue
// 0 and full opacity. Fewer than six characters or a bad digit gives no colour.
std::optional<engine::Color> MediaObject::GetColor(const std::string& colorCode) {
    std::string hex = colorCode;
    RemoveAll(hex, "0x");
    RemoveAll(hex, "#");
    if (hex.size() < 6) return std::nullopt;
    auto r = HexByte(hex, 0), g = HexByte(hex, 2), b = HexByte(hex, 4);
    if (!r || !g || !b) return std::nullopt;
    int a = 255;
    // Alpha is read only at exactly eight characters; any other length stays opaque.
    if (hex.size() == 8) {
        auto alpha = HexByte(hex, 6);
        if (!alpha) return std::nullopt;
        a = *alpha;
    }
    return engine::Color{*r / 255.0f, *g / 255.0f, *b / 255.0f, a / 255.0f};
}
