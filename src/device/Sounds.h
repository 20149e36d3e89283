// The sound effects: every clip of the bundle folder "AudioClips", played by name on one
// effect source, so each effect cuts off the one before. The sounds setting is read on
// every call. Owned by the hub; SetAudioSources runs on every load of the main scene,
// whose object "AudioSource" carries the effect source. A spoken clip is the one of the
// app's language, from "voices/<code>"; English's are those of "AudioClips". A language
// without its clip plays nothing rather than another language's words. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "device/AudioSource.h"
#include "device/SoundClips.h"
#include "files/AudioClip.h"
#include "platform/engine/Handle.h"

class FileUtils;
class UserSetting;

namespace services {
class IAudio;
class Language;
}  // namespace services

class Sounds {
public:
    static constexpr const char* CLIP_FOLDER = "AudioClips";
    static constexpr const char* VOICE_FOLDER = "voices";
    static constexpr const char* SOURCE_OBJECT = "AudioSource";

    // Plays only while the sound switch in `settings` is on; the clips come from `files`;
    // speaks `language`, English when it is null.
    Sounds(UserSetting& settings, services::IAudio* audio, FileUtils& files, const services::Language* language)
        : _settings(settings), _audio(audio), _files(files), _language(language) {}

    std::vector<AudioClip> audioClips;
    engine::Handle<AudioSource> audioSource;

    // Loads the clips and creates the effect source's object in the active scene.
    void SetAudioSources();
    void PlayAudio(SoundClips soundClip);
    // Whether an effect is still being heard.
    bool IsPlaying() const;

private:
    // The spoken clips of the language; loaded again when it changes.
    const std::vector<AudioClip>& Voices(const std::string& code);

    UserSetting& _settings;
    services::IAudio* _audio;
    FileUtils& _files;
    const services::Language* _language;
    std::string _voicesLanguage;
    std::vector<AudioClip> _voices;
    bool _clipsLoaded = false;
};
