/*
 * Turns the control bar's shown state into a bottom margin on the video picture, by moving a 0 to
 * 1 progress value towards its target each frame.
 */
#include "player/PictureClearance.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/ui/Animator.h"
#include "platform/ui/VideoImage.h"

void PictureClearance::Update() {
    gui::VideoImage* image = picture.Get();
    gui::Animator* bar = controlBar.Get();
    if (!image || !bar) return;
    const float target = bar->GetInteger("VideoPlayerControl") == 1 ? 1.0f : 0.0f;
    if (_shown != target) {
        // With frames of 0.05 s the step is 0.25, so a full move takes four frames.
        const float step = world().time().deltaTime() / MOVE_SECONDS;
        _shown = target > _shown ? std::min(target, _shown + step) : std::max(target, _shown - step);
        world().RequestFrame();
    }
    // Eased at both ends, so the picture starts and settles gently.
    const float eased = _shown * _shown * (3 - 2 * _shown);
    image->bottomClearance = controlsHeight * eased;
}

void PictureClearance::Describe(nlohmann::json& out) const { out["shown"] = _shown; }
