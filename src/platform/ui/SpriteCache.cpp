/*
 * Resolves bundle paths to files and files to shared sprites. Load and LoadAll remember what the
 * bundle found and leave the rest to LoadFile, which returns a living sprite, makes one that
 * decodes later through a FileSource, or decodes at once. Only weak references are kept, so the
 * cache does not keep a sprite alive.
 */
#include "platform/ui/SpriteCache.h"

#include <utility>

#include "platform/services/Log.h"

namespace gui {

namespace {
const std::vector<std::string> kImageExtensions = {".png", ".jpg"};

// A bundle file decoded on the cache's worker when prepared, else where it is taken.
class FileSource final : public Sprite::Source {
public:
    FileSource(SpriteCache::Decoder decode, std::filesystem::path file, std::weak_ptr<DecodeQueue> queue)
        : _decode(std::move(decode)), _file(std::move(file)), _queue(std::move(queue)) {}

    void Prepare() override {
        // Once the cache and its queue are gone nothing is prepared, and Take decodes the file
        // itself.
        auto queue = _queue.lock();
        if (_job || !queue) return;
        // The job gets its own copies of the decoder and the path, so it does not reach into this
        // source from the worker.
        _job = queue->Submit([decode = _decode, file = _file] { return decode(file); });
    }
    std::optional<ImageData> Take() override {
        // Taking empties _job, so the next Take decodes the file anew unless Prepare ran in
        // between.
        std::optional<ImageData> image = _job ? std::exchange(_job, nullptr)->Take() : _decode(_file);
        if (!image) services::Log::Error("Sprite does not decode: " + _file.string());
        return image;
    }
    void Forget() override { _job.reset(); }
    bool Preparing() const override { return _job && !_job->Done(); }

private:
    SpriteCache::Decoder _decode;
    std::filesystem::path _file;
    std::weak_ptr<DecodeQueue> _queue;
    DecodeQueue::Result _job;
};

}  // namespace

SpritePtr SpriteCache::Load(const std::string& path) {
    auto found = _found.find(path);
    // A miss is stored too, as an empty optional, so a missing path is searched for once.
    if (found == _found.end()) found = _found.emplace(path, _bundle->Find(path, kImageExtensions)).first;
    const std::optional<std::filesystem::path>& file = found->second;
    if (!file) {
        if (!_reported[path]) services::Log::Error("Sprite not found: " + path);
        _reported[path] = true;
        return nullptr;
    }
    return LoadFile(path, *file);
}

std::vector<SpritePtr> SpriteCache::LoadAll(const std::string& path) {
    std::vector<SpritePtr> sprites;
    auto found = _foundAll.find(path);
    if (found == _foundAll.end())
        found = _foundAll.emplace(path, _bundle->FindAll(path, kImageExtensions)).first;
    // Files that yield no sprite are left out, so the result can be shorter than the list found.
    for (const auto& file : found->second)
        if (auto sprite = LoadFile(file.string(), file)) sprites.push_back(std::move(sprite));
    return sprites;
}

SpritePtr SpriteCache::LoadFile(const std::string& key, const std::filesystem::path& file) {
    std::string fileKey = file.string();
    // Keyed by file, so different paths that lead to one file share a sprite. An expired entry
    // gives null here and is replaced below.
    if (auto shared = _loaded[fileKey].lock()) return shared;
    // A measured file yields a sprite even if its body turns out bad, which shows only when the
    // pixels are taken. Without a size the file is decoded here, and failure returns nullptr.
    if (const std::optional<services::ImageSize> size = _measure && _decode ? _measure(file) : std::nullopt) {
        auto sprite = std::make_shared<const Sprite>(file.stem().string(), size->width, size->height,
                                                     std::make_unique<FileSource>(_decode, file, _decodes));
        _loaded[fileKey] = sprite;
        return sprite;
    }
    auto image = _decode ? _decode(file) : std::nullopt;
    if (!image) {
        if (!_reported[key]) services::Log::Error("Sprite does not decode: " + fileKey);
        _reported[key] = true;
        return nullptr;
    }
    auto sprite = std::make_shared<const Sprite>(file.stem().string(), std::move(*image));
    _loaded[fileKey] = sprite;
    return sprite;
}

}  // namespace gui
