/*
 * Turns raw key and pointer state into the three hooks that subclasses override. A back press
 * takes precedence over a pointer press in the same frame, and restarts the timer that ends the
 * repeat series.
 */
#include "device/UserInput.h"

#include "platform/engine/World.h"

namespace {
constexpr const char* TIMEUP_TASK = "BackRepeatTimeup";

bool BackKeyDown(const engine::Input& input) {
    return input.GetKeyDown(engine::Key::Escape) || input.GetKeyDown(engine::Key::AcBack);
}

bool PointerWentDown(const engine::Input& input) {
    if (input.GetMouseButtonDown(0)) return true;
    for (const engine::Touch& touch : input.touches())
        if (touch.phase == engine::TouchPhase::Began) return true;
    return false;
}
}  // namespace

void UserInput::OnEnable() { _enabledFrame = world().time().frameCount(); }

void UserInput::Update() {
    const engine::Input& input = world().input();
    const bool back = BackKeyDown(input);
    if (back && world().time().frameCount() == _enabledFrame) return;
    if (back) {
        const double now = world().time().realtimeSinceStartup();
        // Presses at 10.0, 10.3, 10.6 and 11.2 seconds give 0, 1, 2 and 0: the window moves on
        // with each press.
        const int repeatCount = _doublebackTime > now ? _backCount + 1 : 0;
        _backCount = repeatCount;
        OnEscapePress(repeatCount);
        _doublebackTime = now + DOUBLE_BACK_OFFSET;
        // Drops the previous press's timer, so the timeout follows the last press only.
        StopCoroutine(TIMEUP_TASK);
        StartCoroutine(BackRepeatTimeup(), TIMEUP_TASK);
    } else if (PointerWentDown(input)) {
        OnMouseButtonDown();
    }
}

engine::Task UserInput::BackRepeatTimeup() {
    co_await engine::WaitForSecondsRealtime{DOUBLE_BACK_OFFSET};
    OnBackRepeat_Timeup();
}
