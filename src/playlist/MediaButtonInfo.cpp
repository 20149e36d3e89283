#include "playlist/MediaButtonInfo.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/services/Log.h"
#include "platform/ui/TextCut.h"
#include "playlist/JsonScanner.h"

namespace {

using Field = std::string MediaButtonInfo::*;

// Pairs a JSON key with the member it fills, so the checks in ReadRow are written once for all
// fields.
struct FieldSpec {
    const char* key;
    Field field;
    bool required;
};

const FieldSpec kFields[] = {
    {"mediaDownloadableUrl", &MediaButtonInfo::mediaDownloadableUrl, true},
    {"mediaName", &MediaButtonInfo::mediaName, true},
    {"fileDownloadName", &MediaButtonInfo::fileDownloadName, true},
    {"thumbnailPath", &MediaButtonInfo::thumbnailPath, true},
    {"thumbnailBGPath", &MediaButtonInfo::thumbnailBGPath, true},
    {"downloadButtonSpritPath", &MediaButtonInfo::downloadButtonSpritPath, true},
    {"playButtonSprite", &MediaButtonInfo::playButtonSprite, true},
    {"colorCodeForThumbBG", &MediaButtonInfo::colorCodeForThumbBG, true},
    {"mediaAnimationSpritesPath", &MediaButtonInfo::mediaAnimationSpritesPath, false},
};
constexpr size_t FIELD_COUNT = std::size(kFields);

// A longer name gives a folder and a file name the file system refuses, so its video could
// never be stored.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name.size() <= MAX_FILE_DOWNLOAD_NAME_BYTES && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

// Language codes are short ("pt_BR"); a longer key is not one.
constexpr size_t MAX_LANGUAGE_CODE = 16;

// What a key of an object held, the last time it was given (a repeated key counts once,
// as its last value).
enum class Held { Absent, Null, String, Other };

// Reads the catalogue as the scanner meets it, straight into the rows: no tree of the whole
// text is built (for a long catalogue many times its size, and freed only to leave the
// heap in holes), and each string kept is copied once, at its own size. Log lines
// wait for the end, so that text that turns out not to be JSON logs only that.
class CatalogueReader final : public JsonEvents {
public:
    // Whether the text was a JSON object; `data` and `Flush` tell the rest.
    bool Finish(bool parsed) { return parsed && _rootIsObject; }
    VideoPlayerData data;
    // Writes the log lines of the rows and of the list, in row order.
    void Flush() const {
        for (const std::string& line : _lines) services::Log::Error(line);
        if (_rows == Rows::NotArray) services::Log::Error("thumbnaildata mediaButtonInfo is not an array");
    }

    void Null() override { Scalar(Held::Null); }
    void Boolean(bool value) override {
        Scalar(Held::Other);
        if (_skip == 0 && _depth == 1 && _rootKey == RootKey::Slider) data.shouldShowSlider = value;
    }
    void Number() override { Scalar(Held::Other); }
    void String(std::string_view value) override {
        if (_skip == 0 && _depth == 3 && _field < FIELD_COUNT) {
            _row.*kFields[_field].field = std::string(value);
            _held[_field] = Held::String;
        } else if (_skip == 0 && _depth == 4) {
            _names[_code] = std::string(value);
        } else {
            Scalar(Held::Other);
        }
    }

    void StartObject() override { Open(true); }
    void StartArray() override { Open(false); }
    void EndObject() override { Close(); }
    void EndArray() override { Close(); }

    void Key(std::string_view name) override {
        if (_skip > 0) return;
        if (_depth == 1) {
            _rootKey = name == "mediaButtonInfo"    ? RootKey::Rows
                       : name == "shouldShowSlider" ? RootKey::Slider
                                                    : RootKey::Other;
        } else if (_depth == 3) {
            _field = FIELD_COUNT;
            for (size_t i = 0; i < FIELD_COUNT; ++i)
                if (name == kFields[i].key) _field = i;
            _inNames = name == "mediaNames";
        } else if (_depth == 4) {
            _code = name;
        }
    }

private:
    enum class RootKey { Other, Rows, Slider };
    enum class Rows { Absent, Array, NotArray };

    // A value that opens nothing, at the depth the reader is at.
    void Scalar(Held held) {
        if (_skip > 0) return;
        if (_depth == 0) return;  // a root that is no object
        if (_depth == 1 && _rootKey == RootKey::Rows) StartRows(Rows::NotArray);
        if (_depth == 1 && _rootKey == RootKey::Slider) data.shouldShowSlider = false;  // the last one counts
        if (_depth == 2) {
            RejectRow(_index++, "not an object");
        } else if (_depth == 3) {
            if (_field < FIELD_COUNT) _held[_field] = held;
            if (_inNames) _namesHeld = held;
        } else if (_depth == 4) {
            _names[_code] = std::nullopt;
        }
    }

    void Open(bool object) {
        if (_skip > 0) {
            ++_skip;
            return;
        }
        if (_depth == 0) {
            _rootIsObject = object;
            if (!object) _skip = 1;
        } else if (_depth == 1) {
            if (_rootKey == RootKey::Rows) StartRows(object ? Rows::NotArray : Rows::Array);
            if (_rootKey == RootKey::Slider) data.shouldShowSlider = false;
            if (_rootKey != RootKey::Rows || object) _skip = 1;
        } else if (_depth == 2) {
            if (object) {
                _row = {};
                _held.fill(Held::Absent);
                _namesHeld = Held::Absent;
                _names.clear();
            } else {
                RejectRow(_index++, "not an object");
                _skip = 1;
            }
        } else if (_depth == 3) {
            if (_field < FIELD_COUNT) _held[_field] = Held::Other;
            if (_inNames && object) {
                _namesHeld = Held::String;  // an object: read on
                _names.clear();
            } else {
                if (_inNames) _namesHeld = Held::Other;
                _skip = 1;
            }
        } else {
            _names[_code] = std::nullopt;
            _skip = 1;
        }
        if (_skip == 0) ++_depth;
    }

    void Close() {
        if (_skip > 0) {
            --_skip;
            return;
        }
        --_depth;
        if (_depth == 2) EndRow(_index++);
    }

    void StartRows(Rows rows) {
        // The list given last is the one that counts.
        _rows = rows;
        data.mediaButtonInfo.clear();
        _fileNames.clear();
        _lines.clear();
        _index = 0;
    }

    void RejectRow(size_t index, const std::string& why) {
        _lines.push_back("thumbnaildata row " + std::to_string(index) + " skipped: " + why);
    }

    std::string CutName(std::string name, size_t index, const std::string& key) {
        const size_t bytes = name.size();
        std::string shown = gui::CutForDisplay(std::move(name));
        if (shown.size() != bytes)
            _lines.push_back("thumbnaildata row " + std::to_string(index) + ": " + key + " of " +
                             std::to_string(bytes) + " bytes cut to " +
                             std::to_string(gui::MAX_SHOWN_CHARACTERS) + " characters");
        return shown;
    }

    void EndRow(size_t index) {
        for (size_t i = 0; i < FIELD_COUNT; ++i) {
            if (_held[i] == Held::Absent || _held[i] == Held::Null) {
                if (kFields[i].required) return RejectRow(index, std::string("missing ") + kFields[i].key);
                _row.*kFields[i].field = std::string();
            } else if (_held[i] != Held::String) {
                return RejectRow(index, std::string(kFields[i].key) + " is not a string");
            }
        }
        if (!IsPlainFileName(_row.fileDownloadName))
            return RejectRow(index, "fileDownloadName is not a plain file name");
        // The name goes on to the screen, the play history and every analytics event of the
        // video, so it is cut here, once, as it is shown.
        _row.mediaName = CutName(std::move(_row.mediaName), index, "mediaName");
        ReadNames(index);
        // Two rows with one fileDownloadName would share one cached video: the later row
        // would play the earlier one's.
        if (!_fileNames.insert(_row.fileDownloadName).second) {
            _lines.push_back("thumbnaildata row " + std::to_string(index) +
                             " skipped: fileDownloadName repeats an earlier row's");
            return;
        }
        data.mediaButtonInfo.push_back(std::move(_row));
    }

    void ReadNames(size_t index) {
        auto ignore = [&](const std::string& why) {
            _lines.push_back("thumbnaildata row " + std::to_string(index) + ": mediaNames " + why);
        };
        if (_namesHeld == Held::Absent || _namesHeld == Held::Null) return;
        if (_namesHeld != Held::String) return ignore("is not an object, ignored");
        LanguageNames names;
        for (auto& [code, name] : _names) {
            if (code.empty() || code.size() > MAX_LANGUAGE_CODE) {
                ignore("entry with a key that is no language code ignored");
            } else if (!name) {
                ignore("entry " + code + " is not a string, ignored");
            } else {
                names.Add(code, CutName(std::move(*name), index, "mediaNames " + code));
            }
        }
        _row.mediaNames = names;  // a copy, at its own size rather than the appends' capacity
    }

    int _depth = 0;  // 1 in the root object, 2 in the rows, 3 in a row, 4 in its names
    int _skip = 0;   // the depth within a value that is passed over
    bool _rootIsObject = false;
    RootKey _rootKey = RootKey::Other;
    Rows _rows = Rows::Absent;
    size_t _index = 0;  // of the row being read, among every element of the rows
    MediaButtonInfo _row;
    std::array<Held, FIELD_COUNT> _held{};
    size_t _field = FIELD_COUNT;  // the row's key being read; FIELD_COUNT for one not read
    bool _inNames = false;
    // The row's "mediaNames": String for an object, its entries by code (in code order, as
    // they are logged), nothing for an entry that is not a string.
    Held _namesHeld = Held::Absent;
    std::map<std::string, std::optional<std::string>> _names;
    std::string _code;
    std::set<std::string> _fileNames;
    std::vector<std::string> _lines;
};

}  // namespace

// A name is cut to MAX_SHOWN_CHARACTERS characters of UTF-8 before it is packed.
static_assert(gui::MAX_SHOWN_CHARACTERS * 4 <= 0xFFFF);
static_assert(MAX_LANGUAGE_CODE <= 0xFF);

void LanguageNames::Add(std::string_view code, std::string_view name) {
    const size_t at = _packed.size();
    _packed.resize(at + 3 + code.size() + name.size());
    char* out = _packed.data() + at;
    *out++ = static_cast<char>(code.size());
    out = std::copy(code.begin(), code.end(), out);
    *out++ = static_cast<char>(name.size() & 0xFF);
    *out++ = static_cast<char>(name.size() >> 8);
    std::copy(name.begin(), name.end(), out);
}

std::optional<std::string_view> LanguageNames::Find(std::string_view code) const {
    const std::string_view packed = _packed;
    for (size_t at = 0; at < packed.size();) {
        const size_t codeBytes = static_cast<unsigned char>(packed[at]);
        const std::string_view entryCode = packed.substr(at + 1, codeBytes);
        at += 1 + codeBytes;
        const size_t nameBytes = static_cast<unsigned char>(packed[at]) |
                                 static_cast<size_t>(static_cast<unsigned char>(packed[at + 1])) << 8;
        at += 2;
        if (entryCode == code) return packed.substr(at, nameBytes);
        at += nameBytes;
    }
    return std::nullopt;
}

std::string_view MediaButtonInfo::NameIn(std::string_view language) const {
    if (auto own = mediaNames.Find(language)) return *own;
    if (auto base = mediaNames.Find(language.substr(0, language.find('_')))) return *base;
    return mediaName;
}

VideoPlayerData ParseVideoPlayerData(const std::string& text) {
    CatalogueReader reader;
    const bool parsed = ScanJson(text, reader);
    if (!reader.Finish(parsed)) {
        services::Log::Error("thumbnaildata is not a JSON object");
        return {};
    }
    reader.Flush();
    return std::move(reader.data);
}
