/*
 * Looks the music source up afresh on each call, keeping none.
 */
#include "core/IHubServices.h"

#include "device/AudioSource.h"

void IHubServices::PauseMusic() {
    if (AudioSource* music = musicSource()) music->Pause();
}
