// The read-only packaged assets, addressed by a relative path without extension
// ("audioclips/BG", "thumbnaildata"). Sprites and clips are decoded by the UI
// toolkit and the audio service from the files this resolves.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace services {

class ResourceBundle {
public:
    explicit ResourceBundle(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }
    // The file for `path` with the first of `extensions` that exists.
    std::optional<std::filesystem::path> Find(const std::string& path,
                                              const std::vector<std::string>& extensions) const;
    // Every file directly under the folder `path` whose extension is one of `extensions`,
    // sorted by name.
    std::vector<std::filesystem::path> FindAll(const std::string& path,
                                               const std::vector<std::string>& extensions) const;
    // A text asset (".json", ".txt" or no extension).
    std::optional<std::string> LoadText(const std::string& path) const;
    // The build configuration names the bundled sample CDN "bundle:samplecdn/...", so that
    // the stored CDN path stays right when the app is installed elsewhere: such a URL
    // becomes a file:// URL inside this bundle; any other URL is returned as it is.
    std::string ResolveUrl(const std::string& url) const;

private:
    std::filesystem::path _root;
};

// ResolveUrl with `bundle`; the URL as it is without one.
std::string ResolveBundleUrl(const ResourceBundle* bundle, const std::string& url);

}  // namespace services
