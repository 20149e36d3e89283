// Keeps the video's picture clear of the player's controls, where the sung words run
// along the picture's lower edge: while the control bar shows, the picture moves up (and
// shrinks if it must) into the room above the bar, over MOVE_SECONDS, and goes back as
// the bar hides. A picture whose letterbox already leaves that room does not move. Sits
// on the player screen's controller object; main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace gui {
class Animator;
class VideoImage;
}  // namespace gui

class PictureClearance : public engine::Component {
public:
    static constexpr float MOVE_SECONDS = 0.2f;

    // Set by the scene: the picture, the control bar's animator (its integer
    // "VideoPlayerControl" says whether it shows) and the canvas pixels the shown bar
    // takes from the bottom of the picture's rectangle, with a gap above it.
    engine::Handle<gui::VideoImage> picture;
    engine::Handle<gui::Animator> controlBar;
    float controlsHeight = 0;

    void Describe(nlohmann::json& out) const override;

protected:
    void Update() override;

private:
    float _shown = 0;  // 0 with the bar hidden, 1 with it shown
};
