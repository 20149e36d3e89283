// A sound source on a scene object, over one of the audio service's two channels: the
// music stream (loop, clip, play, pause, stop, volume) or the effect channel (one clip
// at a time, each cutting off the last), on the audio service it is handed. Without one
// it does nothing. Main thread only.
#pragma once

#include <optional>

#include "files/AudioClip.h"
#include "platform/engine/Component.h"

namespace services {
class IAudio;
}

class AudioSource : public engine::Component {
public:
    enum class Channel { Music, Effect };

    AudioSource(Channel channel, services::IAudio* audio) : _channel(channel), _audio(audio) {}

    Channel channel() const { return _channel; }
    // Music: the clip Play plays; nullopt leaves the source silent.
    void SetClip(std::optional<AudioClip> clip);
    const std::optional<AudioClip>& clip() const { return _clip; }
    void SetLoop(bool loop);
    void SetVolume(float volume);
    float volume() const { return _volume; }

    void Play();
    void Pause();
    void Stop();
    bool isPlaying() const;
    // Plays `clip` once on this source.
    void PlayOneShot(const AudioClip& clip);

    void Describe(nlohmann::json& out) const override;

private:
    Channel _channel;
    services::IAudio* _audio;
    std::optional<AudioClip> _clip;
    float _volume = 1.0f;
};
