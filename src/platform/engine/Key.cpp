/*
 * Turns a key's name into its code in two steps: a single letter or digit is its own code, and any
 * longer name is searched for in a fixed table. Case is folded first, so both steps see only
 * lower-case text.
 */
#include "platform/engine/Key.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {

namespace {
std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Names must be written in lower case, or the folded input never matches them. Several names may
// share one key.
constexpr std::array<std::pair<std::string_view, Key>, 34> NAMES{{
    {"backspace", Key::Backspace},
    {"tab", Key::Tab},
    {"return", Key::Return},
    {"enter", Key::Return},
    {"escape", Key::Escape},
    {"space", Key::Space},
    {"delete", Key::Delete},
    {"f1", Key::F1},
    {"f2", Key::F2},
    {"f3", Key::F3},
    {"f4", Key::F4},
    {"f5", Key::F5},
    {"f6", Key::F6},
    {"f7", Key::F7},
    {"f8", Key::F8},
    {"f9", Key::F9},
    {"f10", Key::F10},
    {"f11", Key::F11},
    {"f12", Key::F12},
    {"home", Key::Home},
    {"pageup", Key::PageUp},
    {"end", Key::End},
    {"pagedown", Key::PageDown},
    {"right", Key::Right},
    {"left", Key::Left},
    {"down", Key::Down},
    {"up", Key::Up},
    {"ac back", Key::AcBack},
    {"audioplay", Key::AudioPlay},
    {"audionext", Key::AudioNext},
    {"audioprev", Key::AudioPrev},
    {"audiostop", Key::AudioStop},
    {"acback", Key::AcBack},
    {"back", Key::AcBack},
}};
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) return KeyFromChar(lower[0]);
    for (auto& [keyName, key] : NAMES)
        if (keyName == lower) return key;
    return std::nullopt;
}

}  // namespace engine
