#include "screentime/BreakScreen.h"

#include "device/Sounds.h"
#include "platform/engine/SceneObject.h"

void BreakScreen::Show() {
    if (IsShown()) return;
    gameObject().SetActive(true);
    if (IHubServices* services = hub.Get())
        if (Sounds* sounds = services->sounds()) sounds->PlayAudio(SoundClips::BREAKTIME);
}

void BreakScreen::Hide() { gameObject().SetActive(false); }

bool BreakScreen::IsShown() const { return gameObject().activeSelf(); }

void BreakScreen::OnGrownUpsClicked() {
    if (askGrownUp) askGrownUp();
}
