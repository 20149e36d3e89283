// Back-key and pointer handling shared by the main-screen and player-screen handlers.
// Every frame while active: a back key press (Escape, or the Android-style back key)
// counts as a repeat when it falls within DOUBLE_BACK_OFFSET seconds of real time after
// the previous press, and OnBackRepeat_Timeup follows that long after the last press;
// otherwise a primary pointer press this frame calls OnMouseButtonDown.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

class UserInput : public engine::Component {
public:
    static constexpr float DOUBLE_BACK_OFFSET = 0.4f;

protected:
    // 0 for a first press, 1 for a press within the window of the previous one, and so on.
    virtual void OnEscapePress(int repeatCount) { (void)repeatCount; }
    virtual void OnMouseButtonDown() {}
    virtual void OnBackRepeat_Timeup() {}

    void Update() override;
    void OnEnable() override;

    // Real seconds since start at which the current double-back window ends.
    double _doublebackTime = -1;
    int _backCount = 0;

private:
    engine::Task BackRepeatTimeup();

    // The frame this handler was last enabled in: a press that made the other handler
    // hand over (the player closing) is not seen a second time by this one.
    int64_t _enabledFrame = -1;
};
