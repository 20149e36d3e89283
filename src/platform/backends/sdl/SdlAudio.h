// services::IAudio over SDL2_mixer: the music is SDL_mixer's one music stream, effects
// play on a single mixer channel. When no audio device can be opened the service runs
// silent: it keeps its state but loads and plays nothing. Main thread only.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <map>

#include "platform/services/Audio.h"

namespace backends {

class SdlAudio : public services::IAudio {
public:
    // `driver` names the SDL audio driver ("dummy" for a headless run); null lets SDL choose.
    explicit SdlAudio(const char* driver = nullptr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // No device could be opened.
    bool silent() const { return !_open; }
    // For a process that ends right after this service: the destructor then stops every
    // sound but leaves the device open for the kernel to close with the process, since
    // closing it waits while SDL plays out the last two buffers (about 50 ms).
    void LeaveDeviceToProcessExit() { _leaveDeviceOpen = true; }
    // Pauses the device while nothing sounds (no music playing, no effect), so that SDL
    // stops mixing silence; the next sound wakes it. Once a frame.
    void PauseWhenSilent();

    bool LoadMusic(const std::filesystem::path& file) override;
    void PlayMusic() override;
    void PauseMusic() override;
    void StopMusic() override;
    bool IsMusicPlaying() const override;
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override { return _musicVolume; }
    void SetMusicLoop(bool loop) override { _musicLoop = loop; }
    bool MusicLoop() const override { return _musicLoop; }

    bool PlayEffect(const std::filesystem::path& clip) override;
    void StopEffect() override;
    std::filesystem::path PlayingEffect() const override;
    void SetEffectVolume(float volume) override;

private:
    enum class MusicState { Stopped, Playing, Paused };

    Mix_Chunk* Clip(const std::filesystem::path& file);
    void Wake();

    bool _open = false;
    SDL_AudioDeviceID _device = 0;  // SDL_mixer's; 0 when it cannot be told
    bool _devicePaused = false;
    bool _leaveDeviceOpen = false;
    Mix_Music* _music = nullptr;
    bool _hasMusic = false;  // silent: a readable file was loaded
    MusicState _musicState = MusicState::Stopped;
    float _musicVolume = 1;
    bool _musicLoop = false;
    std::map<std::filesystem::path, Mix_Chunk*> _clips;
};

}  // namespace backends
