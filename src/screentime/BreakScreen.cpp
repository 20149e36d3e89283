/*
 * Shows and hides the break screen by switching its scene object on and off, so the object's
 * active flag is the only state kept here.
 */
#include "screentime/BreakScreen.h"

#include "core/Master.h"
#include "device/Sounds.h"
#include "platform/engine/SceneObject.h"

void BreakScreen::Show() {
    // A repeated call must not start the sound again.
    if (IsShown()) return;
    gameObject().SetActive(true);
    if (Master* hub = Master::instance())
        if (Sounds* sounds = hub->sounds()) sounds->PlayAudio(SoundClips::BREAKTIME);
}

void BreakScreen::Hide() { gameObject().SetActive(false); }

bool BreakScreen::IsShown() const { return gameObject().activeSelf(); }

void BreakScreen::OnGrownUpsClicked() {
    if (askGrownUp) askGrownUp();
}
