/*
 * Shows and hides the break screen and runs the music around it. Show records the music's volume,
 * Update fades from that level and then keeps the music paused, and Hide restores the volume and
 * may start it again. The recorded volume doubles as the fade's state.
 */
#include "screentime/BreakScreen.h"

#include <nlohmann/json.hpp>

#include "device/AudioSource.h"
#include "device/Sounds.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "settings/UserSetting.h"

AudioSource* BreakScreen::Music() const {
    IHubServices* services = hub.Get();
    return services ? services->musicSource() : nullptr;
}

void BreakScreen::Show() {
    // A second Show during a fade would record the lowered volume as the original one.
    if (IsShown()) return;
    gameObject().SetActive(true);
    _faded = 0;
    AudioSource* music = Music();
    _musicVolume = music && music->isPlaying() ? music->volume() : -1;
    if (IHubServices* services = hub.Get())
        if (Sounds* sounds = services->sounds()) sounds->PlayAudio(SoundClips::BREAKTIME);
}

void BreakScreen::Update() {
    AudioSource* music = Music();
    if (!music) return;
    if (_musicVolume >= 0) {
        _faded += world().time().deltaTime();
        if (_faded < MUSIC_FADE_SECONDS) {
            // From volume 0.8, half a second into the two-second fade gives 0.8 * 0.75 = 0.6.
            music->SetVolume(_musicVolume * (1 - _faded / MUSIC_FADE_SECONDS));
            world().RequestFrame();
            return;
        }
        // Pausing comes first, or the restored volume would be heard.
        music->Pause();
        // Heard again at its own level once the break is over.
        music->SetVolume(_musicVolume);
        _musicVolume = -1;
    }
    // Closing the player or coming back from the background starts the tune again.
    if (music->isPlaying()) music->Pause();
}

void BreakScreen::Hide() {
    if (!IsShown()) return;
    gameObject().SetActive(false);
    AudioSource* music = Music();
    if (!music) return;
    // Still fading: the music goes back to its full level.
    if (_musicVolume >= 0) music->SetVolume(_musicVolume);
    _musicVolume = -1;
    IHubServices* services = hub.Get();
    UserSetting* settings = services ? services->usersettings() : nullptr;
    if (settings && settings->GetBGMusicVal()) music->Play();
}

bool BreakScreen::IsShown() const { return gameObject().activeSelf(); }

void BreakScreen::OnGrownUpsClicked() {
    if (askGrownUp) askGrownUp();
}

void BreakScreen::Describe(nlohmann::json& out) const { out["musicFading"] = _musicVolume >= 0; }
