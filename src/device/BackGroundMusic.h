// The background music: a persistent component that owns the music source, starts the
// tune at app start when the music setting is on, and sets the volume on every load of
// the main scene. The start scene hands it to the hub, which gives the other parts its
// source to pause and play. Main thread only.
#pragma once

#include "device/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

class FileUtils;
class UserSetting;

class BackGroundMusic : public engine::Component {
public:
    static constexpr const char* MUSIC_CLIP = "audioclips/BG";

    // The one music object; absent before it is created and after it is destroyed.
    static inline engine::Handle<BackGroundMusic> instance;

    engine::Handle<AudioSource> bgMusicSource;
    float mainSceneVolume = 0.5f;

    // Once, from the hub's start: loop, load the tune from `files`, play it if the music
    // setting is on, and set the volume whenever `mainSceneLoaded` is raised, which must
    // outlive this.
    void Initialize(UserSetting& settings, FileUtils& files, engine::Event<>& mainSceneLoaded);
    void OnMainSceneLoad();
    void PauseBackGroundMusic();
    void ResumeBackGroundMusic();

protected:
    // Registers the instance and makes the object survive scene loads.
    void Awake() override;
    void OnDestroy() override;
    // Sent to the background, the tune stops; back, it goes on if it was playing.
    void OnApplicationPause(bool paused) override;

private:
    bool _pausedInBackground = false;
    engine::Event<>* _mainSceneLoaded = nullptr;
    engine::Subscription _mainSceneSubscription;
};
