#include "platform/ui/VideoImage.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/services/Platform.h"

namespace gui {

VideoImage::VideoImage() { raycastTarget = false; }

VideoImage::~VideoImage() = default;

void VideoImage::Awake() {
    if (services::IVideoPlaybackFactory* factory = services::Platform::Current().video)
        _playback = factory->Create();
}

void VideoImage::Update() {
    if (!_playback) return;
    for (const services::VideoEvent& event : _playback->PollEvents()) events.Invoke(event);
}

void VideoImage::Draw(const DrawContext& context) {
    const engine::Rect rect = context.placement.CanvasRect();
    if (!_playback) {
        DrawWithoutPicture(context, rect);
        return;
    }
    // A picture that no output took last frame (its draw was hidden) is taken now, so that
    // the playback never waits for it.
    if (_texture && _texture->PictureWaiting()) _texture->Refresh();
    services::VideoSize size = _playback->FrameSize();
    const bool fresh = _playback->HasNewFrame();
    if (size.width <= 0 || size.height <= 0) {
        if (!fresh && !_sizedByView) {
            // Between files: the last file's picture must not show when the next one opens.
            _hasPicture = false;
            DrawWithoutPicture(context, rect);
            return;
        }
        // A file's size may be known only once its first picture is drawn: that one takes
        // the size it is shown at, and the source keeps its aspect inside it.
        if (!_sizedByView || !_texture)
            size = {std::max(1, int(std::lround(rect.width))), std::max(1, int(std::lround(rect.height)))};
        else
            size = {_texture->Width(), _texture->Height()};
        _sizedByView = true;
    } else {
        _sizedByView = false;
    }
    if (!_texture || _texture->Width() != size.width || _texture->Height() != size.height) {
        // The picture is drawn when the texture is: straight into the output where it can be.
        _texture = context.renderer.CreateStreamingTexture(
            size.width, size.height,
            [this](uint8_t* pixels, int width, int height, size_t stride, services::PixelLayout layout) {
                return _playback->RenderFrame(pixels, width, height, stride, layout) ||
                       _playback->RedrawFrame(pixels, width, height, stride, layout);
            });
        if (!_texture) return;
    }
    if (fresh) {
        _texture->NewPicture();
        _hasPicture = true;
        ++_framesShown;
    }
    if (!_hasPicture) {
        DrawWithoutPicture(context, rect);
        return;
    }
    const engine::Rect target = Fit(rect, float(size.width), float(size.height));
    // Only the bars around the picture are filled: a full-rect fill under it would cost a
    // second pass over every pixel each frame.
    const engine::Color bars = Faded(barColor, context.alpha);
    if (bars.a > 0) {
        const float right = target.x + target.width, bottom = target.y + target.height;
        const engine::Rect around[] = {
            {rect.x, rect.y, target.x - rect.x, rect.height},
            {right, rect.y, rect.x + rect.width - right, rect.height},
            {target.x, rect.y, target.width, target.y - rect.y},
            {target.x, bottom, target.width, rect.y + rect.height - bottom},
        };
        // Less than a pixel is the fit's rounding, not a bar.
        for (const engine::Rect& bar : around)
            if (bar.width >= 0.5f && bar.height >= 0.5f) context.renderer.FillRect(bar, bars);
    }
    _picture = target;
    context.renderer.DrawTexture(*_texture, {}, target, Faded(color, context.alpha));
}

void VideoImage::DrawWithoutPicture(const DrawContext& context, engine::Rect rect) {
    _picture = {0, 0, 0, 0};
    const Texture* still = placeholder ? placeholder->GetTexture(context.renderer) : nullptr;
    if (!still || placeholder->Width() <= 0 || placeholder->Height() <= 0) return;
    _picture = Fit(rect, float(placeholder->Width()), float(placeholder->Height()));
    context.renderer.DrawTexture(*still, {}, _picture, Faded(color, context.alpha));
}

engine::Rect VideoImage::Fit(engine::Rect rect, float width, float height) const {
    float fit = std::min(rect.width / width, rect.height / height);
    float w = width * fit, h = height * fit;
    float y = rect.y + (rect.height - h) / 2;
    const float clearTop = rect.y + rect.height - std::clamp(bottomClearance, 0.0f, rect.height);
    if (y + h > clearTop) {
        // Up first; smaller only as far as the room above the band needs.
        fit = std::min(fit, (clearTop - rect.y) / height);
        w = width * fit, h = height * fit;
        y = std::min(rect.y + (rect.height - h) / 2, clearTop - h);
    }
    return {rect.x + (rect.width - w) / 2, y, w, h};
}

void VideoImage::ReleasePicture() {
    _texture.reset();
    _hasPicture = false;
    _sizedByView = false;
}

void VideoImage::Describe(nlohmann::json& out) const {
    out["hasPlayback"] = _playback != nullptr;
    out["framesShown"] = _framesShown;
    out["picture"] = {
        {"x", _picture.x}, {"y", _picture.y}, {"width", _picture.width}, {"height", _picture.height}};
    if (!_playback) return;
    out["playing"] = _playback->IsPlaying();
    out["time"] = _playback->CurrentTime();
    out["duration"] = _playback->Duration();
}

}  // namespace gui
