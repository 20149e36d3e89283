/*
 * Converts text between UTF-8 and code points and sorts code points into scripts by fixed ranges.
 * ScriptOf is the base that MainScript and HanLanguage build on, each walking the text one code
 * point at a time. No function keeps state, and the script tags handed out are string literals, so
 * nobody owns or frees them and they are compared by content with strcmp.
 */
#include "platform/backends/sdl/TextScript.h"

#include <cstring>

namespace backends {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool In(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

bool IsKana(char32_t c) { return In(c, 0x3040, 0x30FF) || In(c, 0x31F0, 0x31FF) || In(c, 0xFF66, 0xFF9D); }

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length. A stray continuation byte (0x80
        // to 0xBF) or a byte from 0xF8 up gives 0, which marks it malformed.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text is rejected here, which also keeps the loop
        // below from reading past the end.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Only one byte is skipped, so decoding picks up again at the very next byte: E2 82 41
        // gives U+FFFD, U+FFFD, 'A', and the letter is not swallowed by the broken sequence.
        if (!valid) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // Surrogates and values above the last code point are well-formed byte patterns but not
        // characters, so the whole sequence becomes a single U+FFFD.
        out.push_back(c > 0x10FFFF || In(c, 0xD800, 0xDFFF) ? REPLACEMENT : c);
        i += length;
    }
    return out;
}

// The value picks the length, and each continuation byte carries six bits, highest first: U+20AC
// becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const char* ScriptOf(char32_t c) {
    if (In(c, 0x0600, 0x06FF) || In(c, 0x0750, 0x077F) || In(c, 0x08A0, 0x08FF) || In(c, 0xFB50, 0xFDFF) ||
        In(c, 0xFE70, 0xFEFF)) {
        // Arabic-Indic digits and the Arabic comma are Arabic too, so they stay in its run.
        return "Arab";
    }
    if (In(c, 0x0900, 0x097F) || In(c, 0xA8E0, 0xA8FF)) {
        // The danda ends sentences in Devanagari text.
        return "Deva";
    }
    if (IsKana(c)) return "Kana";
    if (In(c, 0x4E00, 0x9FFF) || In(c, 0x3400, 0x4DBF) || In(c, 0xF900, 0xFAFF) || In(c, 0x20000, 0x2FFFF))
        return "Hani";
    if (In(c, 0x0400, 0x052F)) return "Cyrl";
    if (In(c, 'A', 'Z') || In(c, 'a', 'z') || In(c, 0x00C0, 0x024F) || In(c, 0x1E00, 0x1EFF)) return "Latn";
    return "Zyyy";
}

const char* MainScript(std::u32string_view text) {
    for (char32_t c : text) {
        const char* script = ScriptOf(c);
        if (std::strcmp(script, "Zyyy") != 0) return script;
    }
    return "Latn";
}

bool IsRightToLeft(const char* script) { return std::strcmp(script, "Arab") == 0; }

std::string HanLanguage(std::u32string_view text, const std::string& appLanguage) {
    bool han = false;
    for (char32_t c : text) {
        // One kana anywhere settles the answer, even after Han characters, which is why a Han
        // character alone does not end the loop.
        if (IsKana(c)) return "ja";
        // CJK punctuation and fullwidth forms count as Han here although ScriptOf calls them
        // shared, so a text holding only such marks still gets a language.
        han = han || std::strcmp(ScriptOf(c), "Hani") == 0 || In(c, 0x3000, 0x303F) || In(c, 0xFF00, 0xFF65);
    }
    if (!han) return {};
    return appLanguage == "ja" ? "ja" : "zh-cn";
}

}  // namespace backends
