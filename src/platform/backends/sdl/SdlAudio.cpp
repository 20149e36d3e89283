/*
 * Plays one music stream and one effect at a time through SDL_mixer. The constructor decides the
 * mode: if SDL's audio or the mixer fails to open, _open stays false and the music calls change
 * only the state kept here, so callers see the same answers with or without sound. Music moves
 * between stopped, playing and paused, while effects come from a cache of decoded clips that lives
 * until the destructor. PauseWhenSilent stops the device when nothing sounds, so whatever starts a
 * sound has to call Wake first.
 */
#include "platform/backends/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/services/Log.h"

namespace backends {
namespace {

constexpr int EFFECT_CHANNEL = 0;

// Expects 0 to 1, which callers clamp; 0.3 * 128 = 38.4 gives 38.
int MixerVolume(float volume) { return int(std::lround(volume * MIX_MAX_VOLUME)); }

// SDL_mixer keeps the id of the device it opened to itself; it is the only one this
// process opens, and SDL tells a closed id from an open one.
SDL_AudioDeviceID MixerDevice() {
    constexpr SDL_AudioDeviceID MOST_DEVICES = 16;
    for (SDL_AudioDeviceID id = 1; id <= MOST_DEVICES; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

bool Readable(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

}  // namespace

SdlAudio::SdlAudio(const char* driver) {
    // The override holds only while SDL picks its driver; the hint is reset right after, whether
    // or not the start succeeded.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (started != 0) {
        services::Log::Error(std::string("no audio, running silent: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        services::Log::Error(std::string("no audio device, running silent: ") + Mix_GetError());
        // Balances the successful init above, since the destructor does nothing while _open is
        // false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _open = true;
    _device = MixerDevice();
    // A single channel, EFFECT_CHANNEL, so effects never overlap.
    Mix_AllocateChannels(1);
}

void SdlAudio::PauseWhenSilent() {
    // Paused music counts as silence here, because IsMusicPlaying is true only in the Playing
    // state.
    if (!_open || !_device || _devicePaused || IsMusicPlaying() || Mix_Playing(EFFECT_CHANNEL)) return;
    SDL_PauseAudioDevice(_device, 1);
    _devicePaused = true;
}

void SdlAudio::Wake() {
    if (!_devicePaused) return;
    SDL_PauseAudioDevice(_device, 0);
    _devicePaused = false;
}

SdlAudio::~SdlAudio() {
    if (!_open) return;
    // Playback ends before the clips and the music it reads from are freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : _clips) Mix_FreeChunk(chunk);
    if (_music) Mix_FreeMusic(_music);
    if (_leaveDeviceOpen) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::LoadMusic(const std::filesystem::path& file) {
    // Stopping first leaves the state at Stopped, so the next PlayMusic starts the new file from
    // its beginning. If the load fails, the old music is gone too and PlayMusic does nothing.
    StopMusic();
    if (_music) Mix_FreeMusic(_music);
    _music = nullptr;
    _hasMusic = false;
    if (!_open) return _hasMusic = Readable(file);
    _music = Mix_LoadMUS(file.c_str());
    if (!_music) services::Log::Error("cannot load music " + file.string() + ": " + Mix_GetError());
    return _hasMusic = _music != nullptr;
}

void SdlAudio::PlayMusic() {
    if (!_hasMusic) return;
    if (_open) {
        Wake();
        // Paused music goes on where it was. Stopped music, or music that ran out while the state
        // still says Playing, starts over; music still sounding is left alone. A loop count of -1
        // repeats without end, 1 plays once.
        if (_musicState == MusicState::Paused) {
            Mix_ResumeMusic();
        } else if (_musicState == MusicState::Stopped || !Mix_PlayingMusic()) {
            Mix_PlayMusic(_music, _musicLoop ? -1 : 1);
            Mix_VolumeMusic(MixerVolume(_musicVolume));
        }
    }
    _musicState = MusicState::Playing;
}

void SdlAudio::PauseMusic() {
    if (_musicState != MusicState::Playing) return;
    if (_open) Mix_PauseMusic();
    _musicState = MusicState::Paused;
}

void SdlAudio::StopMusic() {
    if (_open && _musicState != MusicState::Stopped) Mix_HaltMusic();
    _musicState = MusicState::Stopped;
}

bool SdlAudio::IsMusicPlaying() const {
    if (_musicState != MusicState::Playing) return false;
    // Music that does not loop ends on its own.
    return !_open || Mix_PlayingMusic();
}

void SdlAudio::SetMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_open) Mix_VolumeMusic(MixerVolume(_musicVolume));
}

Mix_Chunk* SdlAudio::Clip(const std::filesystem::path& file) {
    if (auto it = _clips.find(file); it != _clips.end()) return it->second;
    // The stream stays ours: SDL_mixer leaks a stream it was handed when the file is too
    // short to name its format.
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
    if (stream) SDL_RWclose(stream);
    if (!chunk) {
        services::Log::Error("cannot load clip " + file.string() + ": " + Mix_GetError());
        return nullptr;
    }
    // Only successes are kept, so a clip that failed is read from disk again at the next request.
    return _clips[file] = chunk;
}

bool SdlAudio::PlayEffect(const std::filesystem::path& clip) {
    if (!_open) return Readable(clip);
    Mix_Chunk* chunk = Clip(clip);
    if (!chunk) return false;
    Wake();
    Mix_HaltChannel(EFFECT_CHANNEL);
    return Mix_PlayChannel(EFFECT_CHANNEL, chunk, 0) == EFFECT_CHANNEL;
}

void SdlAudio::StopEffect() {
    if (_open) Mix_HaltChannel(EFFECT_CHANNEL);
}

std::filesystem::path SdlAudio::PlayingEffect() const {
    // A finished channel still remembers its last chunk, so Mix_Playing is asked before the chunk
    // is looked up by pointer.
    if (!_open || !Mix_Playing(EFFECT_CHANNEL)) return {};
    Mix_Chunk* playing = Mix_GetChunk(EFFECT_CHANNEL);
    for (const auto& [file, chunk] : _clips) {
        if (chunk == playing) return file;
    }
    return {};
}

void SdlAudio::SetEffectVolume(float volume) {
    if (_open) Mix_Volume(EFFECT_CHANNEL, MixerVolume(std::clamp(volume, 0.0f, 1.0f)));
}

}  // namespace backends
