// Shows a video: the component owns the object's video playback (made by the installed
// factory when the object is created), relays the playback's events once per frame from
// Update, and draws the latest picture into the object's rectangle keeping its aspect
// ratio, on black bars. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Event.h"
#include "platform/services/VideoPlayback.h"
#include "platform/ui/Graphic.h"

namespace gui {

class VideoImage : public Graphic {
public:
    VideoImage();
    ~VideoImage() override;

    // nullptr when no video backend is installed or it failed to start.
    services::IVideoPlayback* playback() const { return _playback.get(); }
    // Raised from Update, in the order the playback reported them.
    engine::Event<const services::VideoEvent&> events;
    // Pictures copied into the texture so far.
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
    std::unique_ptr<services::IVideoPlayback> _playback;
    std::unique_ptr<StreamingTexture> _texture;
    bool _hasPicture = false;
    uint64_t _framesShown = 0;
};

}  // namespace gui
