/*
 * Reads a compiled gettext catalogue into a map from source text to its translated forms, and
 * looks texts up in it. FromFile loads the bytes and hands them to FromBytes, which checks the
 * header, then walks the two string tables through Reader with every offset tested against the
 * size. The entry with an empty source is the catalogue's header, from which PluralForms takes the
 * form count and rule. FindPlural later uses these, through FormFor, to pick one of the stored
 * forms.
 */
#include "platform/services/MessageCatalogue.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace services {

namespace {

constexpr uint32_t MAGIC = 0x950412de;
// What a little-endian read of the first word gives when the file was written big-endian.
constexpr uint32_t MAGIC_SWAPPED = 0xde120495;
// Seven 32-bit words. FromBytes refuses anything shorter, which is why it may dereference the
// header words without testing them.
constexpr size_t HEADER_BYTES = 28;
// More forms than any language has (Arabic has six).
constexpr unsigned long MAX_FORMS = 10;

// Reads words and strings from bytes it does not own, so the buffer must outlive it. Words are put
// together byte by byte, which makes the result independent of the machine's byte order and
// alignment.
class Reader {
public:
    Reader(std::string_view bytes, bool swapped) : _bytes(bytes), _swapped(swapped) {}

    std::optional<uint32_t> Word(size_t at) const {
        // Subtracting after the first test avoids `at + 4`, which could wrap round for a huge
        // offset.
        if (at > _bytes.size() || _bytes.size() - at < 4) return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(_bytes.data() + at);
        if (_swapped) return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // The string of table entry `index` of the table at `table`.
    std::optional<std::string_view> Entry(uint32_t table, uint32_t index) const {
        const size_t at = size_t(table) + size_t(index) * 8;
        auto length = Word(at), offset = Word(at + 4);
        if (!length || !offset || *offset > _bytes.size() || _bytes.size() - *offset < *length)
            return std::nullopt;
        return _bytes.substr(*offset, *length);
    }

private:
    std::string_view _bytes;
    bool _swapped;
};

// Always returns at least one part: "a\0b" gives "a" and "b", and an empty text gives one empty
// string.
std::vector<std::string> SplitAtNul(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t nul = text.find('\0', start);
        parts.emplace_back(
            text.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
        if (nul == std::string_view::npos) return parts;
        start = nul + 1;
    }
}

// "nplurals=3; plural=EXPR;" from the header's "Plural-Forms:" line.
std::optional<std::pair<unsigned long, PluralRule>> PluralForms(std::string_view header) {
    const size_t line = header.find("Plural-Forms:");
    if (line == std::string_view::npos) return std::nullopt;
    std::string_view rest = header.substr(line);
    rest = rest.substr(0, rest.find('\n'));
    const size_t count = rest.find("nplurals=");
    const size_t rule = rest.find("plural=", count == std::string_view::npos ? 0 : count + 9);
    if (count == std::string_view::npos || rule == std::string_view::npos) return std::nullopt;
    unsigned long forms = 0;
    // Stops as soon as the count passes the limit, so a long run of digits can't overflow: "1000"
    // is read as 1, 10, 100 and then refused.
    for (size_t i = count + 9; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && forms <= MAX_FORMS; ++i)
        forms = forms * 10 + static_cast<unsigned long>(rest[i] - '0');
    if (forms == 0 || forms > MAX_FORMS) return std::nullopt;
    std::string_view expression = rest.substr(rule + 7);
    expression = expression.substr(0, expression.find(';'));
    auto parsed = PluralRule::Parse(expression);
    if (!parsed) return std::nullopt;
    return std::make_pair(forms, std::move(*parsed));
}

}  // namespace

ErrorOr<MessageCatalogue> MessageCatalogue::FromBytes(std::string_view bytes) {
    if (bytes.size() > MAX_BYTES) return Fail("larger than " + std::to_string(MAX_BYTES) + " bytes");
    if (bytes.size() < HEADER_BYTES) return Fail("too short for a message catalogue");
    // The magic number is read as little-endian first; which of its two values appears decides the
    // byte order for everything after it.
    const auto magic = Reader(bytes, false).Word(0);
    if (magic != MAGIC && magic != MAGIC_SWAPPED) return Fail("not a message catalogue");
    const Reader reader(bytes, magic == MAGIC_SWAPPED);
    const uint32_t revision = *reader.Word(4);
    // The major revision is in the upper 16 bits: 0 and 1 are accepted, with any minor revision.
    if (revision >> 16 > 1) return Fail("an unknown catalogue revision");
    const uint32_t count = *reader.Word(8), originals = *reader.Word(12), translations = *reader.Word(16);
    // Each entry takes 8 bytes in each table: a count beyond that cannot be real.
    if (count > bytes.size() / 16) return Fail("more entries than the file holds");

    MessageCatalogue catalogue;
    for (uint32_t i = 0; i < count; ++i) {
        auto original = reader.Entry(originals, i), translation = reader.Entry(translations, i);
        if (!original || !translation) return Fail("entry " + std::to_string(i) + " lies outside the file");
        if (original->empty()) {
            // When the header names no usable rule, the defaults stay: two forms, chosen by n !=
            // 1.
            if (auto forms = PluralForms(*translation)) {
                catalogue._count = forms->first;
                catalogue._rule = std::move(forms->second);
            }
            continue;
        }
        // A plural entry is keyed by its singular; "singular\0plural" names it in the file.
        const std::string_view key = original->substr(0, original->find('\0'));
        // A repeated key replaces the earlier entry.
        catalogue._forms[std::string(key)] = SplitAtNul(*translation);
    }
    return catalogue;
}

ErrorOr<MessageCatalogue> MessageCatalogue::FromFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return Fail("cannot read " + file.string() + ": " + error.message(), error.value());
    // Tested before reading so that a huge file is not loaded; FromBytes tests the bytes actually
    // read once more.
    if (size > MAX_BYTES)
        return Fail(file.string() + " is larger than " + std::to_string(MAX_BYTES) + " bytes");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return Fail("cannot read " + file.string());
    ErrorOr<MessageCatalogue> read = FromBytes(bytes);
    if (!read) return Fail(file.string() + ": " + read.error().message);
    return read;
}

// An empty translation counts as missing, so the caller shows the source text. The pointer leads
// into the catalogue and is good only while that lives.
const std::string* MessageCatalogue::Find(std::string_view text) const {
    auto it = _forms.find(std::string(text));
    return it == _forms.end() || it->second.empty() || it->second[0].empty() ? nullptr : &it->second[0];
}

unsigned long MessageCatalogue::FormFor(unsigned long n) const {
    const unsigned long form = _rule ? _rule->Evaluate(n) : (n != 1);
    // A rule may compute a number beyond the declared forms; with two forms, a result of 3 becomes
    // form 0.
    return form < _count ? form : 0;
}

const std::string* MessageCatalogue::FindPlural(std::string_view singular, unsigned long n) const {
    auto it = _forms.find(std::string(singular));
    if (it == _forms.end()) return nullptr;
    const unsigned long form = FormFor(n);
    // An entry can hold fewer strings than the header declares, so the index is also tested
    // against the entry itself.
    return form < it->second.size() && !it->second[form].empty() ? &it->second[form] : nullptr;
}

}  // namespace services
