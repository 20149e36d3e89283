// Shows a video: the component owns the object's video playback (made by the installed
// factory when the object is created), relays the playback's events once per frame from
// Update, and draws the latest picture into the object's rectangle keeping its aspect
// ratio, on bars of barColor, and clear of a band along its lower edge where controls
// may lie. Until a file's first picture is ready it shows the
// placeholder (a still of what is coming) instead of a black frame. The picture itself is
// drawn by the playback when the output draws the texture, so that it can go straight
// into the output's pixels. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Event.h"
#include "platform/services/VideoPlayback.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace gui {

class VideoImage : public Graphic {
public:
    VideoImage();
    ~VideoImage() override;

    // nullptr when no video backend is installed or it failed to start.
    services::IVideoPlayback* playback() const { return _playback.get(); }
    // Raised from Update, in the order the playback reported them.
    engine::Event<const services::VideoEvent&> events;
    // Drawn, its aspect kept, while there is no picture; none draws nothing there.
    SpritePtr placeholder;
    // The bars beside a picture of another shape; a clear colour leaves them undrawn.
    engine::Color barColor{0, 0, 0, 1};
    // Canvas pixels along the rectangle's lower edge that the picture keeps clear of: a
    // picture that reaches into them moves up, shrinking only if it must; one whose
    // letterbox already leaves the room stays where it is.
    float bottomClearance = 0;
    // Where the picture (or the placeholder) was drawn last, in canvas pixels; empty when
    // nothing was.
    engine::Rect picture() const { return _picture; }
    // Whether the open file's picture is showing (not the placeholder).
    bool hasPicture() const { return _hasPicture; }
    // Pictures handed to the output so far.
    uint64_t framesShown() const { return _framesShown; }

    // Frees the picture's texture (a closed player keeps no frame memory); the next frame
    // makes a new one.
    void ReleasePicture();

    void Draw(const DrawContext& context) override;
    void Describe(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Update() override;

private:
    // The placeholder, or nothing, where the picture is not ready.
    void DrawWithoutPicture(const DrawContext& context, engine::Rect rect);
    // Where a picture of `width` x `height` goes in `rect`, kept clear of bottomClearance.
    engine::Rect Fit(engine::Rect rect, float width, float height) const;

    std::unique_ptr<services::IVideoPlayback> _playback;
    std::unique_ptr<StreamingTexture> _texture;
    bool _hasPicture = false;
    // Whether the texture took the size the picture is shown at, its own not yet known.
    bool _sizedByView = false;
    uint64_t _framesShown = 0;
    engine::Rect _picture{0, 0, 0, 0};
};

}  // namespace gui
