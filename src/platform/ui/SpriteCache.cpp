/*
 * Finds image files in the bundle and shares one sprite per file through weak pointers, so the
 * cache itself keeps no sprite alive. Load and LoadAll both end in LoadFile, which returns a
 * living copy, queues the decode when the size can be measured, or else decodes on the spot.
 */
#include "platform/ui/SpriteCache.h"

#include "platform/services/Log.h"

namespace gui {

namespace {
const std::vector<std::string> kImageExtensions = {".png", ".jpg"};
}

SpritePtr SpriteCache::Load(const std::string& path) {
    auto file = _bundle->Find(path, kImageExtensions);
    if (!file) {
        if (!_reported[path]) services::Log::Error("Sprite not found: " + path);
        _reported[path] = true;
        return nullptr;
    }
    return LoadFile(path, *file);
}

std::vector<SpritePtr> SpriteCache::LoadAll(const std::string& path) {
    std::vector<SpritePtr> sprites;
    for (const auto& file : _bundle->FindAll(path, kImageExtensions))
        if (auto sprite = LoadFile(file.string(), file)) sprites.push_back(std::move(sprite));
    return sprites;
}

SpritePtr SpriteCache::LoadFile(const std::string& key, const std::filesystem::path& file) {
    std::string fileKey = file.string();
    if (auto shared = _loaded[fileKey].lock()) return shared;
    // The queue exists whenever _measure is set, so this test also guards _decodes. A file without
    // a measured size falls through to the direct decode.
    if (const std::optional<ImageSize> size = _measure && _decode ? _measure(file) : std::nullopt) {
        DecodeQueue::Result decoded = _decodes->Submit([decode = _decode, file] { return decode(file); });
        // The loader holds its own copies of the result and the path, not the cache, and collects
        // the pixels when the sprite is first drawn.
        auto sprite = std::make_shared<const Sprite>(
            file.stem().string(), size->width, size->height, [decoded, fileKey] {
                std::optional<ImageData> image = decoded->Take();
                if (!image) services::Log::Error("Sprite does not decode: " + fileKey);
                return image;
            });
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
