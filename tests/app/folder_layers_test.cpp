// The folders of src stand on each other in layers: a folder includes only from the folders
// listed for it here, so that no two folders need each other and a newcomer reads the code
// bottom up. The libraries in CMakeLists.txt link in the same direction. An include counts in
// either form ("ui/Dialogs.h" or <ui/Dialogs.h>), and so does a forward declaration of a class
// that another folder defines; only the backends include a library's own headers.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& Src() {
    static const fs::path src = fs::path(RHYMES_SOURCE_DIR) / "src";
    return src;
}

// The floors from the bottom up; a folder includes only from the floors below its own, never
// from a sibling on its floor, so no two folders include each other and no include circles.
const std::vector<std::vector<std::string>>& Floors() {
    static const std::vector<std::vector<std::string>> floors = {
        {"platform/services"},
        {"platform/engine"},
        {"platform/ui"},
        {"platform/backends"},
        {"files"},
        {"analytics"},
        {"settings"},
        {"device", "promo", "push", "history"},
        {"core"},
        {"ui"},
        {"playlist"},
        {"player", "screentime"},
        {"app"},
    };
    return floors;
}

// Each folder with the folders it may include from, besides itself. The backends are the top
// of the platform: the app's folders stand on the platform's services, engine and ui, and only
// app/, which picks the backends, sees them.
const std::map<std::string, std::set<std::string>>& AllowedEdges() {
    static const std::map<std::string, std::set<std::string>> edges = [] {
        std::map<std::string, std::set<std::string>> built;
        std::set<std::string> below;
        for (const auto& floor : Floors()) {
            for (const auto& folder : floor) built[folder] = below;
            for (const auto& folder : floor)
                if (folder != "platform/backends") below.insert(folder);
        }
        built["app"].insert("platform/backends");
        return built;
    }();
    return edges;
}

// The headers of the libraries the backends wrap (cmake/Dependencies.cmake links them).
bool IsLibraryHeader(const std::string& header) {
    static const std::regex library(
        R"(^(SDL2?/.*|SDL\w*\.h|mpv/.*|curl/.*|sqlite3\w*\.h|mosquitto\w*\.h|X11/.*|unicode/.*)$)");
    return std::regex_match(header, library);
}

// "platform/engine/World.cpp" lies in "platform/engine", "core/Master.cpp" in "core".
std::string FolderOf(const std::string& path) {
    const auto first = path.find('/');
    if (first == std::string::npos) return "";
    if (path.compare(0, first, "platform") != 0) return path.substr(0, first);
    const auto second = path.find('/', first + 1);
    return second == std::string::npos ? "" : path.substr(0, second);
}

// The file under src an include names, relative to src, or empty for a header from outside.
// A quoted include is looked up beside its file first, as the compiler does.
std::string OurHeader(const fs::path& includer, const std::string& name, bool quoted) {
    std::vector<fs::path> candidates;
    if (quoted) candidates.push_back(includer.parent_path() / name);
    candidates.push_back(Src() / name);
    for (const auto& candidate : candidates) {
        if (!fs::is_regular_file(candidate)) continue;
        const auto relative = fs::relative(fs::weakly_canonical(candidate), fs::weakly_canonical(Src()));
        if (!relative.empty() && *relative.begin() != "..") return relative.string();
    }
    return "";
}

struct Token {
    std::string text;
    int line;
};

// The words and punctuation of a file's code, without comments, literals and preprocessor
// lines, so that a brace or a word inside them is not read as code.
std::vector<Token> Tokens(const std::string& text) {
    std::vector<Token> tokens;
    int line = 1;
    bool lineStart = true;
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (lineStart && c == '#') {
            while (i < text.size() && text[i] != '\n') i += text[i] == '\\' && i + 1 < text.size() ? 2 : 1;
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            const auto end = text.find("*/", i + 2);
            const auto stop = end == std::string::npos ? text.size() : end + 2;
            for (; i < stop; ++i) line += text[i] == '\n';
        } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' &&
                   (i == 0 || !isWord(text[i - 1]))) {
            const auto open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const auto end = text.find(close, open);
            const auto stop = end == std::string::npos ? text.size() : end + close.size();
            for (; i < stop; ++i) line += text[i] == '\n';
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else {
            lineStart = false;
            size_t end = i + 1;
            if (isWord(c))
                while (end < text.size() && isWord(text[end])) ++end;
            else if (text.compare(i, 2, "::") == 0)
                end = i + 2;
            tokens.push_back({text.substr(i, end - i), line});
            i = end;
        }
    }
    return tokens;
}

// A class named at namespace scope, with the namespaces around it ("ui::dialogs::Dialogs").
struct ClassName {
    std::string qualified;
    int line;
    bool defined;  // false for a forward declaration
};

std::vector<ClassName> ClassesAtNamespaceScope(const std::vector<Token>& tokens) {
    std::vector<ClassName> names;
    std::vector<std::string> scopes;  // a namespace's name, "{}" for any other brace
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].text;
        if (word == "namespace") {
            std::string name;
            size_t j = i + 1;
            for (;
                 j < tokens.size() && tokens[j].text != "{" && tokens[j].text != "=" && tokens[j].text != ";";
                 ++j)
                name += tokens[j].text;
            if (j < tokens.size() && tokens[j].text == "{") scopes.push_back(name.empty() ? "{}" : name);
            i = j;
        } else if (word == "{") {
            scopes.push_back("{}");
        } else if (word == "}") {
            if (!scopes.empty()) scopes.pop_back();
        } else if ((word == "class" || word == "struct") && i + 2 < tokens.size() &&
                   (i == 0 || (tokens[i - 1].text != "enum" && tokens[i - 1].text != "friend"))) {
            bool namespaceScope = true;
            std::string qualified;
            for (const auto& scope : scopes) {
                namespaceScope = namespaceScope && scope != "{}";
                qualified += scope + "::";
            }
            const std::string& name = tokens[i + 1].text;
            const std::string& after = tokens[i + 2].text;
            if (!namespaceScope || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
                continue;
            if (after == ";") names.push_back({qualified + name, tokens[i].line, false});
            if (after == "{" || after == ":" || after == "final")
                names.push_back({qualified + name, tokens[i].line, true});
        }
    }
    return names;
}

struct SourceFile {
    fs::path path;
    std::string relative;  // to src
    std::string text;
};

std::vector<SourceFile> Sources() {
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(Src())) {
        if (!entry.is_regular_file()) continue;
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        files.push_back({entry.path(), fs::relative(entry.path(), Src()).string(), text.str()});
    }
    return files;
}

// "src/playlist/Playlist.h:12: playlist may not include player/Toast.h" for an edge off the list.
std::string EdgeOffence(const std::string& file, int line, const std::string& from, const std::string& to,
                        const std::string& what) {
    if (to == from) return "";
    const auto allowed = AllowedEdges().find(from);
    if (!AllowedEdges().contains(to))
        return "src/" + file + ":" + std::to_string(line) + ": " + to + " is on no floor\n";
    if (allowed != AllowedEdges().end() && allowed->second.contains(to)) return "";
    return "src/" + file + ":" + std::to_string(line) + ": " + from + " may not " + what + "\n";
}

TEST(FolderLayers, EveryIncludeAndForwardDeclarationIsOnTheAllowList) {
    const auto files = Sources();
    ASSERT_FALSE(files.empty()) << "no sources under " << Src();

    // Which folders define each class, from the headers.
    std::map<std::string, std::set<std::string>> definedIn;
    for (const auto& file : files)
        if (file.path.extension() == ".h")
            for (const auto& name : ClassesAtNamespaceScope(Tokens(file.text)))
                if (name.defined) definedIn[name.qualified].insert(FolderOf(file.relative));

    const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::string offences;
    for (const auto& file : files) {
        const std::string from = FolderOf(file.relative);
        if (!AllowedEdges().contains(from)) {
            offences += "src/" + file.relative + ": " + (from.empty() ? "src" : from) + " is on no floor\n";
            continue;
        }
        std::istringstream in(file.text);
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const bool quoted = match[1] == "\"";
            const std::string name = match[2].str();
            const std::string written = quoted ? "\"" + name + "\"" : "<" + name + ">";
            const std::string ours = OurHeader(file.path, name, quoted);
            if (!ours.empty())
                offences +=
                    EdgeOffence(file.relative, lineNumber, from, FolderOf(ours), "include " + written);
            else if (IsLibraryHeader(name) && from != "platform/backends")
                offences += "src/" + file.relative + ":" + std::to_string(lineNumber) + ": " + from +
                            " may not include the library header " + written +
                            " (only platform/backends may)\n";
        }
        for (const auto& name : ClassesAtNamespaceScope(Tokens(file.text))) {
            const auto definers = definedIn.find(name.qualified);
            if (name.defined || definers == definedIn.end() || definers->second.contains(from)) continue;
            std::string offence;
            for (const auto& to : definers->second) {
                offence = EdgeOffence(file.relative, name.line, from, to,
                                      "declare " + to + "'s class " + name.qualified);
                if (offence.empty()) break;
            }
            offences += offence;
        }
    }
    EXPECT_EQ(offences, "");
}

}  // namespace
