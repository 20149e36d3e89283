#include "player/PlayerSceneUserInput.h"

#include "player/VideoSceneUIManager.h"

void PlayerSceneUserInput::OnEscapePress(int) {
    if (VideoSceneUIManager* manager = videoSceneUIManager.Get()) manager->OnHomeButtonClicked();
}
