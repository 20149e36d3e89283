/*
 * Forwards each call to the music stream or the effect player, according to the channel fixed at
 * construction. The clip and volume are also kept here, so they can be reported without asking the
 * service.
 */
#include "device/AudioSource.h"

#include <nlohmann/json.hpp>

#include "platform/services/Audio.h"

void AudioSource::SetClip(std::optional<AudioClip> clip) {
    _clip = std::move(clip);
    // An effect clip is only remembered; its file reaches the service when Play runs.
    if (_channel != Channel::Music) return;
    // Clearing the clip passes an empty path to the music loader.
    if (auto* audio = _audio) audio->LoadMusic(_clip ? _clip->file : std::filesystem::path());
}

void AudioSource::SetLoop(bool loop) {
    if (_channel != Channel::Music) return;
    if (auto* audio = _audio) audio->SetMusicLoop(loop);
}

void AudioSource::SetVolume(float volume) {
    _volume = volume;
    auto* audio = _audio;
    if (!audio) return;
    if (_channel == Channel::Music)
        audio->SetMusicVolume(volume);
    else
        audio->SetEffectVolume(volume);
}

void AudioSource::Play() {
    auto* audio = _audio;
    if (!audio) return;
    if (_channel == Channel::Music)
        audio->PlayMusic();
    else if (_clip)
        audio->PlayEffect(_clip->file);
}

void AudioSource::Pause() {
    auto* audio = _audio;
    if (!audio) return;
    // Music is paused, but an effect is stopped, so a later Play submits its file again.
    if (_channel == Channel::Music)
        audio->PauseMusic();
    else
        audio->StopEffect();
}

void AudioSource::Stop() {
    auto* audio = _audio;
    if (!audio) return;
    if (_channel == Channel::Music)
        audio->StopMusic();
    else
        audio->StopEffect();
}

bool AudioSource::isPlaying() const {
    auto* audio = _audio;
    if (!audio) return false;
    return _channel == Channel::Music ? audio->IsMusicPlaying() : !audio->PlayingEffect().empty();
}

// Uses the effect player even on a music source, and leaves the stored clip unchanged.
void AudioSource::PlayOneShot(const AudioClip& clip) {
    if (auto* audio = _audio) audio->PlayEffect(clip.file);
}

void AudioSource::Describe(nlohmann::json& out) const {
    out["channel"] = _channel == Channel::Music ? "music" : "effect";
    out["clip"] = _clip ? _clip->name : "";
    out["playing"] = isPlaying();
    out["volume"] = _volume;
}
