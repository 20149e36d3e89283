/*
 * Couples the seek bar to the player through one flag, isSliderAllowed. Start looks up both
 * interfaces and registers the callbacks; pressing the bar clears the flag, which drops position
 * updates, and releasing it seeks and sets the flag again. VideoSceneUIManager::Update reads the
 * same flag before it moves the bar.
 */
#include "player/SeekBarController.h"

#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/ui/Slider.h"
#include "player/ISeekBarListener.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/IPlayer.h"

void SeekBarController::Start() {
    if (auto* object = seekbarListenerObject.Get())
        seekbarListener = engine::Handle<ISeekBarListener>(*object, object->GetComponent<ISeekBarListener>());
    if (auto* object = playerListenerObject.Get())
        player = engine::Handle<IPlayer>(*object, object->GetComponent<IPlayer>());
    if (player) {
        // A started video and its first picture both free the bar, so a hold left from the video
        // before does not outlive it.
        player->SetPrepared(engine::BindWeak(this, &SeekBarController::ResetBool));
        player->SetPlayerStartedAction(engine::BindWeak(this, &SeekBarController::ResetBool));
    }
    if (seekbarListener) {
        seekbarListener->SetNormalizedFrameTime(
            engine::BindWeak(this, &SeekBarController::MoveSliderWithFrame));
        seekbarListener->SetSeekCompleted(engine::BindWeak(this, &SeekBarController::SeekCompleted));
    }
}

void SeekBarController::OnPointerDown() {
    services::Log::Info("*****Seekbarcontrol*****");
    isSliderAllowed = false;
}

void SeekBarController::OnPointerUp() {
    services::Log::Info("*****Seekbarcontrolup*****");
    // The slider's value is the fraction sought: 0.25 of a 200 s video is 50 s. With no slider
    // nothing is sought, yet the bar is freed.
    auto* manager = videoPlayerUIManager.Get();
    if (seekbarListener && manager && manager->seekBarSlider)
        seekbarListener->Seek(manager->seekBarSlider->value());
    isSliderAllowed = true;
}

void SeekBarController::MoveSliderWithFrame(float value) {
    if (!isSliderAllowed) return;
    if (auto* manager = videoPlayerUIManager.Get()) manager->MoveSlider(value);
}

void SeekBarController::SeekCompleted() { StartCoroutine(AllowSliderAfterSeek(), "AllowSliderAfterSeek"); }

engine::Task SeekBarController::AllowSliderAfterSeek() {
    co_await engine::WaitForSeconds{2};
    isSliderAllowed = true;
}
