/*
 * Drives one looping tune through a handle to its source, so calls do nothing once that source is
 * gone. Initialize prepares and perhaps starts it; later scene loads set its volume.
 */
#include "device/BackGroundMusic.h"

#include <utility>

#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/World.h"
#include "settings/UserSetting.h"

void BackGroundMusic::Awake() {
    instance = handle<BackGroundMusic>();
    world().DontDestroyOnLoad(gameObject());
}

void BackGroundMusic::OnDestroy() {
    // The event outlives this component, so its subscription is removed here.
    if (_mainSceneSubscription) _mainSceneLoaded->Remove(_mainSceneSubscription);
}

void BackGroundMusic::OnApplicationPause(bool paused) {
    auto* source = bgMusicSource.Get();
    if (!source) return;
    if (paused) {
        // Remembers whether the tune was playing: one already silenced by the setting gives false
        // and stays silent on return.
        _pausedInBackground = source->isPlaying();
        if (_pausedInBackground) source->Pause();
    } else if (std::exchange(_pausedInBackground, false)) {
        // The exchange clears the flag, so a second resume does not play again.
        source->Play();
    }
}

void BackGroundMusic::Initialize(UserSetting& settings, FileUtils& files, engine::Event<>& mainSceneLoaded) {
    auto* source = bgMusicSource.Get();
    if (source) {
        source->SetLoop(true);
        source->SetClip(files.GetAsset<std::optional<AudioClip>>(MUSIC_CLIP));
        if (settings.GetBGMusicVal()) source->Play();
    }
    // Calling Initialize again reloads the clip but adds no second volume handler.
    if (!_mainSceneSubscription) {
        _mainSceneLoaded = &mainSceneLoaded;
        _mainSceneSubscription =
            mainSceneLoaded.Add(engine::BindWeak(this, &BackGroundMusic::OnMainSceneLoad));
    }
}

void BackGroundMusic::OnMainSceneLoad() {
    if (auto* source = bgMusicSource.Get()) source->SetVolume(mainSceneVolume);
}

void BackGroundMusic::PauseBackGroundMusic() {
    if (auto* source = bgMusicSource.Get()) source->Pause();
}

void BackGroundMusic::ResumeBackGroundMusic() {
    if (auto* source = bgMusicSource.Get()) source->Play();
}
