/*
 * Plays an effect by comparing its name with the loaded clips; spoken ones come from a second
 * list, kept for one language at a time. Until SetAudioSources has run, PlayAudio returns without
 * a sound.
 */
#include "device/Sounds.h"

#include "files/FileUtils.h"
#include "platform/engine/World.h"
#include "platform/services/Language.h"
#include "settings/UserSetting.h"

void Sounds::SetAudioSources() {
    audioClips = _files.GetAllAssets<AudioClip>(CLIP_FOLDER);
    _clipsLoaded = true;
    auto& object = engine::World::Current().CreateObject(SOURCE_OBJECT);
    audioSource =
        object.AddComponent<AudioSource>(AudioSource::Channel::Effect, _audio).handle<AudioSource>();
}

void Sounds::PlayAudio(SoundClips soundClip) {
    if (!_settings.GetSoundsVal()) return;
    if (!_clipsLoaded) return;
    auto* source = audioSource.Get();
    if (!source) return;
    const auto name = SoundClipName(soundClip);
    const std::string code = _language ? _language->code() : services::Language::ENGLISH;
    // A prefix test, so a code such as "en-GB" also uses the clips of the main folder.
    const bool english = code.starts_with("en");
    for (const AudioClip& clip : IsSpoken(soundClip) && !english ? Voices(code) : audioClips) {
        if (clip.name != name) continue;
        source->Stop();
        source->PlayOneShot(clip);
    }
}

const std::vector<AudioClip>& Sounds::Voices(const std::string& code) {
    // The code is remembered even when its folder gave no clips, so a language without voices is
    // not searched for again on each call.
    if (code != _voicesLanguage) {
        _voices = _files.GetAllAssets<AudioClip>(std::string(VOICE_FOLDER) + "/" + code);
        _voicesLanguage = code;
    }
    return _voices;
}

bool Sounds::IsPlaying() const {
    const auto* source = audioSource.Get();
    return source && source->isPlaying();
}
