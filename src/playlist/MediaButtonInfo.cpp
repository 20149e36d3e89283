#include "playlist/MediaButtonInfo.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/services/Log.h"
#include "platform/ui/TextCut.h"

namespace {

using Field = std::string MediaButtonInfo::*;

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

// A longer name gives a folder and a file name the file system refuses, so its video could
// never be stored.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name.size() <= MAX_FILE_DOWNLOAD_NAME_BYTES && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

// Language codes are short ("pt_BR"); a longer key is not one.
constexpr size_t MAX_LANGUAGE_CODE = 16;

std::string CutName(std::string name, size_t index, const std::string& key) {
    std::string shown = gui::CutForDisplay(name);
    if (shown.size() != name.size())
        services::Log::Error("thumbnaildata row " + std::to_string(index) + ": " + key + " of " +
                             std::to_string(name.size()) + " bytes cut to " +
                             std::to_string(gui::MAX_SHOWN_CHARACTERS) + " characters");
    return shown;
}

void ReadNames(const nlohmann::json& row, size_t index, MediaButtonInfo& info) {
    auto names = row.find("mediaNames");
    if (names == row.end() || names->is_null()) return;
    auto ignore = [index](const std::string& why) {
        services::Log::Error("thumbnaildata row " + std::to_string(index) + ": mediaNames " + why);
    };
    if (!names->is_object()) return ignore("is not an object, ignored");
    for (const auto& [code, name] : names->items()) {
        if (code.empty() || code.size() > MAX_LANGUAGE_CODE) {
            ignore("entry with a key that is no language code ignored");
        } else if (!name.is_string()) {
            ignore("entry " + code + " is not a string, ignored");
        } else {
            info.mediaNames[code] = CutName(name.get<std::string>(), index, "mediaNames " + code);
        }
    }
}

bool ReadRow(const nlohmann::json& row, size_t index, MediaButtonInfo& info) {
    auto reject = [index](const std::string& why) {
        services::Log::Error("thumbnaildata row " + std::to_string(index) + " skipped: " + why);
        return false;
    };
    if (!row.is_object()) return reject("not an object");
    for (const auto& entry : kFields) {
        auto it = row.find(entry.key);
        if (it == row.end() || it->is_null()) {
            if (entry.required) return reject(std::string("missing ") + entry.key);
            continue;
        }
        if (!it->is_string()) return reject(std::string(entry.key) + " is not a string");
        info.*entry.field = it->get<std::string>();
    }
    if (!IsPlainFileName(info.fileDownloadName)) return reject("fileDownloadName is not a plain file name");
    // The name goes on to the screen, the play history and every analytics event of the
    // video, so it is cut here, once, as it is shown.
    info.mediaName = CutName(std::move(info.mediaName), index, "mediaName");
    ReadNames(row, index, info);
    return true;
}

}  // namespace

const std::string& MediaButtonInfo::NameIn(const std::string& language) const {
    if (auto own = mediaNames.find(language); own != mediaNames.end()) return own->second;
    if (auto base = mediaNames.find(language.substr(0, language.find('_'))); base != mediaNames.end())
        return base->second;
    return mediaName;
}

VideoPlayerData ParseVideoPlayerData(const std::string& text) {
    VideoPlayerData data;
    auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        services::Log::Error("thumbnaildata is not a JSON object");
        return data;
    }
    if (auto slider = root.find("shouldShowSlider"); slider != root.end() && slider->is_boolean())
        data.shouldShowSlider = slider->get<bool>();
    auto rows = root.find("mediaButtonInfo");
    if (rows == root.end() || !rows->is_array()) {
        if (rows != root.end()) services::Log::Error("thumbnaildata mediaButtonInfo is not an array");
        return data;
    }
    // Two rows with one fileDownloadName would share one cached video: the later row
    // would play the earlier one's.
    std::set<std::string> fileNames;
    for (size_t i = 0; i < rows->size(); ++i) {
        MediaButtonInfo info;
        if (!ReadRow((*rows)[i], i, info)) continue;
        if (!fileNames.insert(info.fileDownloadName).second) {
            services::Log::Error("thumbnaildata row " + std::to_string(i) +
                                 " skipped: fileDownloadName repeats an earlier row's");
            continue;
        }
        data.mediaButtonInfo.push_back(std::move(info));
    }
    return data;
}
