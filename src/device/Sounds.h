// The sound effects: every clip of the bundle folder "AudioClips", played by name on one
// effect source, so each effect cuts off the one before. The sounds setting is read on
// every call. Owned by the hub; SetAudioSources runs on every load of the main scene,
// whose object "AudioSource" carries the effect source. Main thread only.
#pragma once

#include <vector>

#include "device/AudioSource.h"
#include "device/SoundClips.h"
#include "files/AudioClip.h"
#include "platform/engine/Handle.h"

class UserSetting;

class Sounds {
public:
    static constexpr const char* CLIP_FOLDER = "AudioClips";
    static constexpr const char* SOURCE_OBJECT = "AudioSource";

    // Plays only while the sound switch in `settings` is on.
    explicit Sounds(UserSetting& settings) : _settings(settings) {}

    std::vector<AudioClip> audioClips;
    engine::Handle<AudioSource> audioSource;

    // Loads the clips and creates the effect source's object in the active scene.
    void SetAudioSources();
    void PlayAudio(SoundClips soundClip);
    // Whether an effect is still being heard.
    bool IsPlaying() const;

private:
    UserSetting& _settings;
    bool _clipsLoaded = false;
};
