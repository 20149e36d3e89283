// The folders of src stand on each other in layers: a folder includes only from the folders
// listed for it here, so that no two folders need each other and a newcomer reads the code
// bottom up. The libraries in CMakeLists.txt link in the same direction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The floors from the bottom up; a folder includes only from the floors below its own, never
// from a sibling on its floor, so no two folders include each other and no include circles.
const std::vector<std::vector<std::string>>& Floors() {
    static const std::vector<std::vector<std::string>> floors = {
        {"platform/services"}, {"platform/engine"}, {"platform/ui"},   {"platform/backends"},
        {"files"},             {"analytics"},       {"settings"},      {"device", "promo", "push", "history"},
        {"core"},              {"ui"},              {"playlist"},      {"player", "screentime"},
    };
    return floors;
}

// Each folder with the folders it may include from, besides itself. The backends are the
// top of the platform: the app's folders stand on the platform's services, engine and ui.
const std::map<std::string, std::set<std::string>>& AllowedEdges() {
    static const std::map<std::string, std::set<std::string>> edges = [] {
        std::map<std::string, std::set<std::string>> built;
        std::set<std::string> below;
        for (const auto& floor : Floors()) {
            for (const auto& folder : floor) built[folder] = below;
            for (const auto& folder : floor)
                if (folder != "platform/backends") below.insert(folder);
        }
        return built;
    }();
    return edges;
}

// "platform/engine/World.cpp" lies in "platform/engine", "core/Master.cpp" in "core".
std::string FolderOf(const std::string& path) {
    const auto first = path.find('/');
    if (first == std::string::npos) return "";
    if (path.compare(0, first, "platform") != 0) return path.substr(0, first);
    const auto second = path.find('/', first + 1);
    return second == std::string::npos ? "" : path.substr(0, second);
}

TEST(FolderLayers, EveryIncludeBetweenFoldersIsOnTheAllowList) {
    const fs::path src = fs::path(RHYMES_SOURCE_DIR) / "src";
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::string offences;
    int filesRead = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = fs::relative(entry.path(), src).string();
        const std::string from = FolderOf(file);
        if (from == "app" || from.empty()) continue;  // the top may include anything
        ++filesRead;
        const auto allowed = AllowedEdges().find(from);
        std::ifstream in(entry.path());
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string to = FolderOf(match[1].str());
            const bool ourFolder = to == "app" || AllowedEdges().contains(to);
            if (!ourFolder || to == from) continue;
            if (allowed == AllowedEdges().end() || !allowed->second.contains(to))
                offences += "src/" + file + ":" + std::to_string(lineNumber) + ": " + from +
                            " may not include " + match[1].str() + "\n";
        }
    }
    EXPECT_GT(filesRead, 0) << "no sources under " << src;
    EXPECT_EQ(offences, "");
}

}  // namespace
