/*
 * Turns relative asset paths into files below one root folder and reads text assets whole. Find,
 * FindAll and ResolveUrl put each path through the same check before joining it to the root;
 * LoadText gets its file from Find. A refused path looks like an absent asset, or leaves the URL
 * as it came, and raises no error.
 */
#include "platform/services/ResourceBundle.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace services {

namespace fs = std::filesystem;

namespace {
// A bundle path is relative and stays inside the bundle.
bool IsInsideBundle(const std::string& path) {
    // Joining an absolute path to the root would discard the root, so it is refused. The ".." test
    // reads the plain text, so a name such as "a..b" is refused too.
    return !fs::path(path).is_absolute() && path.find("..") == std::string::npos;
}
}  // namespace

ResourceBundle::ResourceBundle(fs::path root) : _root(std::move(root)) {}

std::string ResourceBundle::ResolveUrl(const std::string& url) const {
    constexpr std::string_view SCHEME = "bundle:";
    if (!url.starts_with(SCHEME)) return url;
    const std::string path = url.substr(SCHEME.size());
    if (!IsInsideBundle(path)) return url;
    return "file://" + (_root / path).string();
}

std::string ResolveBundleUrl(const ResourceBundle* bundle, const std::string& url) {
    return bundle ? bundle->ResolveUrl(url) : url;
}

std::optional<fs::path> ResourceBundle::Find(const std::string& path,
                                             const std::vector<std::string>& extensions) const {
    if (path.empty() || !IsInsideBundle(path)) return std::nullopt;
    std::error_code error;
    for (const auto& extension : extensions) {
        fs::path candidate = _root / (path + extension);
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::vector<fs::path> ResourceBundle::FindAll(const std::string& path,
                                              const std::vector<std::string>& extensions) const {
    std::vector<fs::path> files;
    if (!IsInsideBundle(path)) return files;
    std::error_code error;
    // An empty path lists the root itself. A folder that cannot be opened sets the error and gives
    // an empty list.
    for (fs::directory_iterator it(_root / path, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        auto extension = it->path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> ResourceBundle::LoadText(const std::string& path) const {
    // With both x.json and x.txt present, "x" loads x.json.
    auto file = Find(path, {".json", ".txt", ""});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in one piece into a string of the file's size: a long catalogue is megabytes.
    std::string text;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(*file, error);
    if (!error) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        // Drops the unfilled tail when fewer bytes arrived than the size promised.
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // A file that grew meanwhile, or whose size is not known, is read on to its end.
    char buffer[4096];
    // A short last block fails the read yet still has bytes to append; the read after it gets none
    // and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<size_t>(in.gcount()));
    return text;
}

}  // namespace services
