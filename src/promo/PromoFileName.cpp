/*
 * Makes a file-name segment in two steps: spaces become underscores, then the result is returned
 * as it is or, if a test fails, rebuilt from cleaned characters, "~" and a hash. No state is kept
 * between calls.
 */
#include "promo/PromoFileName.h"

#include <cstdint>
#include <cstdio>

namespace promo {

namespace {

// Leaves room for the longest suffix ("_thumbnail.png") within a 255-byte file name.
constexpr size_t MAX_PLAIN_LENGTH = 200;
constexpr size_t MAX_READABLE_LENGTH = 48;

bool IsAlphaNumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters that mean nothing to a file system, a shell glob or a URL path.
bool IsPlain(char c) {
    if (IsAlphaNumeric(c)) return true;
    switch (c) {
        case '_':
        case '-':
        case '.':
        case '(':
        case ')':
        case '\'':
        case '!':
        case ',':
        case '+':
            return true;
        default:
            return false;
    }
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // The unsigned type keeps bytes above 127 from being sign-extended, so the hash is the same
    // whether char is signed or not.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

std::string PromoFileName(const std::string& name) {
    std::string plain = name;
    for (char& c : plain)
        if (c == ' ') c = '_';

    bool ordinary = !plain.empty() && plain.size() <= MAX_PLAIN_LENGTH && plain.front() != '.' &&
                    plain.find("..") == std::string::npos;
    for (char c : plain) ordinary = ordinary && IsPlain(c);
    if (ordinary) return plain;

    std::string readable;
    for (char c : plain) {
        // Counts bytes, so a two-byte UTF-8 letter becomes two underscores.
        if (readable.size() == MAX_READABLE_LENGTH) break;
        readable += (IsAlphaNumeric(c) || c == '-') ? c : '_';
    }
    // Sixteen zero-padded digits and the terminator. Hashing the untouched name separates "a/b"
    // from "a?b", which both read "a_b".
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(name)));
    return readable + "~" + hash;
}

}  // namespace promo
