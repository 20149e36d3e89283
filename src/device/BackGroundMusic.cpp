#include "device/BackGroundMusic.h"

#include "files/FileUtils.h"
#include "platform/engine/World.h"
#include "settings/UserSetting.h"

void BackGroundMusic::Awake() {
    instance = handle<BackGroundMusic>();
    world().DontDestroyOnLoad(gameObject());
}

void BackGroundMusic::OnDestroy() {
    if (_mainSceneSubscription) _mainSceneLoaded->Remove(_mainSceneSubscription);
}

void BackGroundMusic::Initialize(UserSetting& settings, engine::Event<>& mainSceneLoaded) {
    auto* source = bgMusicSource.Get();
    if (source) {
        source->SetLoop(true);
        source->SetClip(FileUtils::GetAsset<std::optional<AudioClip>>(MUSIC_CLIP));
        if (settings.GetBGMusicVal()) source->Play();
    }
    if (!_mainSceneSubscription) {
        auto self = handle<BackGroundMusic>();
        _mainSceneLoaded = &mainSceneLoaded;
        _mainSceneSubscription = mainSceneLoaded.Add([self] {
            if (auto* music = self.Get()) music->OnMainSceneLoad();
        });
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
