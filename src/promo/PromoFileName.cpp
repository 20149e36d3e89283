#include "promo/PromoFileName.h"

#include <cstdint>
#include <cstdio>
#include <set>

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

// A readable part of `plain` and a hash of `hashed`.
std::string HashedFileName(const std::string& plain, const std::string& hashed) {
    std::string readable;
    for (char c : plain) {
        if (readable.size() == MAX_READABLE_LENGTH) break;
        readable += (IsAlphaNumeric(c) || c == '-') ? c : '_';
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(hashed)));
    return readable + "~" + hash;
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
    return HashedFileName(plain, name);
}

std::vector<std::string> PromoFileNames(const std::vector<std::string>& names) {
    std::vector<std::string> files(names.size());
    std::set<std::string> taken;
    auto claim = [&](bool ownName) {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string first = PromoFileName(names[i]);
            if ((first == names[i]) != ownName) continue;
            // A count joins the hash only for a name listed more than once, so the same
            // list always gives the same names.
            std::string file = first;
            for (int tries = 0; taken.contains(file); ++tries)
                file = HashedFileName(first, tries == 0 ? names[i] : names[i] + "\n" + std::to_string(tries));
            taken.insert(file);
            files[i] = file;
        }
    };
    claim(true);
    claim(false);
    return files;
}

}  // namespace promo
