// What a text needs to be shaped right: the writing system of each character, as the
// ISO 15924 tag HarfBuzz takes ("Arab", "Deva", "Hani", "Kana", "Latn"), and whether it
// runs right to left. Characters every script shares (spaces, digits, punctuation) are
// "Zyyy" and take the script of the text around them.
#pragma once

#include <string>
#include <string_view>

namespace backends {

// The code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

const char* ScriptOf(char32_t codePoint);
// The first script in the text that is not shared, else "Latn".
const char* MainScript(std::u32string_view text);
bool IsRightToLeft(const char* script);

// The fontconfig language a Han character is drawn for: Japanese when the text has kana
// or the app speaks Japanese, else Simplified Chinese; empty for text without Han or kana.
std::string HanLanguage(std::u32string_view text, const std::string& appLanguage);

}  // namespace backends
