// Key codes: the values are SDL keycodes, so the window backend passes them through
// unchanged. Letters and digits are their lower-case ASCII characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : int32_t {
    Unknown = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Delete = 127,
    F1 = (1 << 30) | 58,
    F2 = (1 << 30) | 59,
    F3 = (1 << 30) | 60,
    F4 = (1 << 30) | 61,
    F5 = (1 << 30) | 62,
    F6 = (1 << 30) | 63,
    F7 = (1 << 30) | 64,
    F8 = (1 << 30) | 65,
    F9 = (1 << 30) | 66,
    F10 = (1 << 30) | 67,
    F11 = (1 << 30) | 68,
    F12 = (1 << 30) | 69,
    Home = (1 << 30) | 74,
    PageUp = (1 << 30) | 75,
    End = (1 << 30) | 77,
    PageDown = (1 << 30) | 78,
    Right = (1 << 30) | 79,
    Left = (1 << 30) | 80,
    Down = (1 << 30) | 81,
    Up = (1 << 30) | 82,
    LeftShift = (1 << 30) | 225,
    RightShift = (1 << 30) | 229,
    // A keyboard's media keys.
    AudioNext = (1 << 30) | 258,
    AudioPrev = (1 << 30) | 259,
    AudioStop = (1 << 30) | 260,
    AudioPlay = (1 << 30) | 261,  // play/pause
    // The Android-style back key; the desktop backends map it from Escape as well.
    AcBack = (1 << 30) | 270,
};

// A letter or digit key.
constexpr Key KeyFromChar(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return static_cast<Key>(c);
}

// The keypad's key for a digit from 0 to 9.
constexpr Key KeypadKey(int digit) { return static_cast<Key>((1 << 30) | (digit == 0 ? 98 : 88 + digit)); }

// Looks up an SDL key name ("Escape", "Space", "Left", "F11", "AC Back", "AudioPlay", "a"),
// ignoring case; nullopt for names it does not know.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
