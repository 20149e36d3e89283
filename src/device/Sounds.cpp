/*
 * Finds an effect by comparing its enum name with the loaded clip names. Until SetAudioSources has
 * run, PlayAudio does nothing.
 */
#include "device/Sounds.h"

#include "files/FileUtils.h"
#include "platform/engine/World.h"
#include "settings/UserSetting.h"

void Sounds::SetAudioSources() {
    audioClips = FileUtils::GetAllAssets<AudioClip>(CLIP_FOLDER);
    _clipsLoaded = true;
    auto& object = engine::World::Current().CreateObject(SOURCE_OBJECT);
    // The source belongs to the active scene; once it is destroyed the handle reads as null, until
    // the next main-scene load creates another.
    audioSource = object.AddComponent<AudioSource>(AudioSource::Channel::Effect).handle<AudioSource>();
}

void Sounds::PlayAudio(SoundClips soundClip) {
    if (!_settings.GetSoundsVal()) return;
    if (!_clipsLoaded) return;
    auto* source = audioSource.Get();
    if (!source) return;
    const auto name = SoundClipName(soundClip);
    for (const AudioClip& clip : audioClips) {
        if (clip.name != name) continue;
        source->Stop();
        source->PlayOneShot(clip);
    }
}

bool Sounds::IsPlaying() const {
    const auto* source = audioSource.Get();
    return source && source->isPlaying();
}
