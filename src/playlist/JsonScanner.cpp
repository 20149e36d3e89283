/*
 * Checks a JSON text in one forward pass and reports its structure, strings and literals to a
 * JsonEvents as it meets them, building no tree. A stack of open brackets takes the place of
 * recursion, so deep nesting costs heap memory and not call stack. Numbers are checked for form
 * and range, but their event carries no value. Names and strings arrive as views, either into the
 * text or into a scratch buffer that a later string or number overwrites, so a receiver that keeps
 * one must copy it during the call.
 */
#include "playlist/JsonScanner.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no hex digit, which Hex4 takes as failure.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one code point as one to four bytes: U+00E9 becomes C3 A9, its top bits in the lead byte
// and its low six in the next. Escape has joined or refused surrogates before calling this, so the
// code is at most U+10FFFF.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Whether a number token that is no 64-bit integer still fits a double: a text's digits
// go through strtod in the C locale, whatever locale the process runs in.
bool FitsDouble(const std::string& token) {
    // Made once, on the first call, and kept for the life of the process. If it cannot be made,
    // each number that reaches this test is refused.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // Overflow gives infinity, so 1e999 is refused; 1e-999 merely underflows towards zero and
    // passes.
    return c && std::isfinite(strtod_l(token.c_str(), nullptr, c));
}

// Holds pointers into the caller's text and a reference to the events, so both must outlive it.
// The position moves on as it reads and is not reset, so one object serves one Run.
class Scanner {
public:
    Scanner(std::string_view text, JsonEvents& events)
        : _at(text.data()), _end(text.data() + text.size()), _events(events) {}

    bool Run() {
        // No JSON value starts with this byte, so a partial byte order mark can be refused at
        // once.
        if (_at != _end && static_cast<unsigned char>(*_at) == 0xEF) {
            if (!std::string_view(_at, _end - _at).starts_with(BYTE_ORDER_MARK)) return false;
            _at += BYTE_ORDER_MARK.size();
        }
        SkipSpace();
        bool opened = false;
        // The outermost value may be of any kind; a plain string or number leaves the stack empty
        // and the loop below is skipped.
        if (AtEnd() || !Value(opened)) return false;
        while (!_stack.empty()) {
            SkipSpace();
            if (AtEnd()) return false;
            const bool object = _stack.back() == '{';
            // Looking for the closing bracket before the comma accepts an empty [] and refuses
            // [1,]: after that comma a value must follow, and ] starts none.
            if (*_at == (object ? '}' : ']')) {
                ++_at;
                Close();
                // The closed object or array now counts as a finished value in its parent, so a
                // comma or the parent's end must come next.
                opened = false;
                continue;
            }
            // True just after an opening bracket, where the first entry has no comma before it. In
            // [1,2] the 1 is read with opened set, Value clears it, and the 2 then needs its
            // comma.
            if (!opened) {
                if (*_at != ',') return false;
                ++_at;
                SkipSpace();
                if (AtEnd()) return false;
            }
            if (object) {
                std::string_view name;
                if (*_at != '"' || !ReadString(name)) return false;
                // Must be reported before the value is read, since a value with escapes reuses the
                // buffer that the name may point into.
                _events.Key(name);
                SkipSpace();
                if (AtEnd() || *_at != ':') return false;
                ++_at;
                SkipSpace();
                if (AtEnd()) return false;
            }
            if (!Value(opened)) return false;
        }
        // Only white space may follow the outermost value, so "1 2" fails here.
        SkipSpace();
        return AtEnd();
    }

private:
    bool AtEnd() const { return _at == _end; }

    void SkipSpace() {
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
    }

    // A value at _at (not the end); `opened` tells whether it opened an object or array.
    bool Value(bool& opened) {
        opened = false;
        switch (*_at) {
            case '{':
            case '[':
                _stack.push_back(*_at);
                if (*_at++ == '{')
                    _events.StartObject();
                else
                    _events.StartArray();
                opened = true;
                return true;
            case '"': {
                std::string_view value;
                if (!ReadString(value)) return false;
                _events.String(value);
                return true;
            }
            case 't':
                // The event is sent only when the whole word matched; the comma operator then
                // makes the result true.
                return Literal("true") && (_events.Boolean(true), true);
            case 'f':
                return Literal("false") && (_events.Boolean(false), true);
            case 'n':
                return Literal("null") && (_events.Null(), true);
            default:
                // Any other character lands here, and ReadNumber refuses one that cannot begin a
                // number, such as a stray bracket.
                return ReadNumber() && (_events.Number(), true);
        }
    }

    void Close() {
        const char open = _stack.back();
        _stack.pop_back();
        if (open == '{')
            _events.EndObject();
        else
            _events.EndArray();
    }

    bool Literal(std::string_view word) {
        if (!std::string_view(_at, _end - _at).starts_with(word)) return false;
        _at += word.size();
        return true;
    }

    // Needs at least one digit, which is what refuses "1." and "1e".
    bool Digits() {
        if (_at == _end || !IsDigit(*_at)) return false;
        while (_at != _end && IsDigit(*_at)) ++_at;
        return true;
    }

    bool ReadNumber() {
        const char* start = _at;
        if (*_at == '-') ++_at;
        if (_at == _end) return false;
        // A leading zero stands alone: in 01 the token ends after the 0, and the 1 left over fails
        // in Run, where a comma, a closing bracket or the end is due.
        if (*_at == '0') {
            ++_at;
        } else if (!Digits()) {
            return false;
        }
        bool integral = true;
        if (_at != _end && *_at == '.') {
            ++_at;
            integral = false;
            if (!Digits()) return false;
        }
        if (_at != _end && (*_at == 'e' || *_at == 'E')) {
            ++_at;
            integral = false;
            if (_at != _end && (*_at == '+' || *_at == '-')) ++_at;
            if (!Digits()) return false;
        }
        if (integral) {
            // Within 64 bits, signed when negative: then it is no double at all.
            std::int64_t negative = 0;
            std::uint64_t positive = 0;
            // from_chars reports a value out of range, so 18446744073709551615 is accepted here
            // while 18446744073709551616 goes on to the double test.
            const auto read = *start == '-' ? std::from_chars(start, _at, negative).ec
                                            : std::from_chars(start, _at, positive).ec;
            if (read == std::errc()) return true;
        }
        // strtod needs a terminating null, which a slice of the text lacks, hence the copy.
        _scratch.assign(start, _at);
        return FitsDouble(_scratch);
    }

    // A multi-byte UTF-8 character at _at, as RFC 3629 allows it: no overlong form, no
    // surrogate, nothing past U+10FFFF.
    bool Utf8() {
        const auto lead = static_cast<unsigned char>(*_at);
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes, so
        // neither may lead.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            // The second byte carries the limits: E0 9F BF would be U+07FF, which fits two bytes,
            // and ED A0 80 would be the surrogate U+D800.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            // Likewise F0 8F BF BF would be U+FFFF, which fits three bytes, and F4 90 80 80 would
            // be U+110000, past the last code point.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The character takes 1 + more bytes, so with two bytes left a three-byte one is cut short
        // and refused before reading past the end.
        if (_end - _at <= more) return false;
        for (int i = 1; i <= more; ++i) {
            const auto next = static_cast<unsigned char>(_at[i]);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
        }
        _at += 1 + more;
        return true;
    }

    // Passes over characters that stand for themselves; false at a character that is no
    // UTF-8. Stops at a quote, a backslash, a control character or the end.
    bool PlainRun() {
        while (_at != _end) {
            const auto c = static_cast<unsigned char>(*_at);
            if (c == '"' || c == '\\' || c < 0x20) return true;
            if (c < 0x80)
                ++_at;
            else if (!Utf8())
                return false;
        }
        return true;
    }

    // Moves on only after all four digits have proved good.
    bool Hex4(uint32_t& code) {
        if (_end - _at < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(_at[i]);
            if (digit < 0) return false;
            code = code << 4 | static_cast<uint32_t>(digit);
        }
        _at += 4;
        return true;
    }

    // An escape at _at (after its backslash), onto _scratch.
    bool Escape() {
        if (_at == _end) return false;
        const char c = *_at++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                _scratch += c;
                return true;
            case 'b':
                _scratch += '\b';
                return true;
            case 'f':
                _scratch += '\f';
                return true;
            case 'n':
                _scratch += '\n';
                return true;
            case 'r':
                _scratch += '\r';
                return true;
            case 't':
                _scratch += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        uint32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a second half with no first
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t second = 0;
            if (_end - _at < 2 || _at[0] != '\\' || _at[1] != 'u') return false;
            _at += 2;
            if (!Hex4(second) || second < 0xDC00 || second > 0xDFFF) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        AppendUtf8(_scratch, code);
        return true;
    }

    // The string at _at (its opening quote): a slice of the text when it has no escape.
    bool ReadString(std::string_view& out) {
        const char* start = ++_at;
        if (!PlainRun() || _at == _end) return false;
        if (*_at == '"') {
            out = std::string_view(start, _at - start);
            ++_at;
            return true;
        }
        _scratch.assign(start, _at);
        while (true) {
            // PlainRun also stops at the end and at control characters, and neither may occur
            // inside a string. With the quote handled next, only a backslash remains.
            if (_at == _end || static_cast<unsigned char>(*_at) < 0x20) return false;
            if (*_at == '"') break;
            ++_at;  // a backslash
            if (!Escape()) return false;
            const char* run = _at;
            if (!PlainRun()) return false;
            // Copies the plain text between escapes in one piece: for a\nb the buffer grows from
            // a, to a and a line feed, to the whole string.
            _scratch.append(run, _at);
        }
        ++_at;
        out = _scratch;
        return true;
    }

    const char* _at;
    const char* _end;
    JsonEvents& _events;
    std::vector<char> _stack;  // the open objects ('{') and arrays ('[')
    std::string _scratch;      // a string with escapes, decoded; a number's token
};

}  // namespace

// True means the whole text was valid. On false, events for the part before the error have already
// been sent, so the receiver must be ready to drop what it gathered.
bool ScanJson(std::string_view text, JsonEvents& events) { return Scanner(text, events).Run(); }
