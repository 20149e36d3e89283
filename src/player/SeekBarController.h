// Arbitrates the seek bar between the user and playback: while the bar is held, playback
// does not move it; on release the video jumps to the chosen fraction. Sits on the seek
// bar's object; its pointer handlers are bound next to the screen controller's. Main
// thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"

namespace engine {
class SceneObject;
}
class IPlayer;
class ISeekBarListener;
class VideoSceneUIManager;

class SeekBarController : public engine::Component {
public:
    // Scene references.
    engine::Handle<VideoSceneUIManager> videoPlayerUIManager;
    engine::Handle<engine::SceneObject> seekbarListenerObject;
    engine::Handle<engine::SceneObject> playerListenerObject;

    // Whether playback may move the bar.
    bool isSliderAllowed = true;

    void OnPointerDown();
    void OnPointerUp();

    void ResetBool() { isSliderAllowed = true; }
    void MoveSliderWithFrame(float value);
    void SeekCompleted();

protected:
    void OnEnable() override { isSliderAllowed = true; }
    void Start() override;

private:
    engine::Task AllowSliderAfterSeek();

    engine::Handle<ISeekBarListener> seekbarListener;
    engine::Handle<IPlayer> player;
};
