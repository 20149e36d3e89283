// The app's two sounds: one music source that streams a file, usually looping, and one
// effect source that plays short clips. Playing a clip on the effect source first cuts
// off the clip still sounding there. Clips are files from the resource bundle; the
// backend keeps each decoded clip once loaded. Without an audio device the service
// keeps its state (what is loaded, playing, the volume) and stays silent.
// Main thread only.
#pragma once

#include <filesystem>

namespace services {

class IAudio {
public:
    virtual ~IAudio() = default;

    // Music. Loading stops what played before; a file that cannot be loaded leaves the
    // source without music, and playing it then is silent (false is returned).
    virtual bool LoadMusic(const std::filesystem::path& file) = 0;
    // Starts from the beginning, or resumes where PauseMusic left off; music already
    // playing plays on.
    virtual void PlayMusic() = 0;
    virtual void PauseMusic() = 0;
    // Rewinds: the next PlayMusic starts from the beginning.
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;
    // 0..1; values outside are clamped.
    virtual void SetMusicVolume(float volume) = 0;
    virtual float MusicVolume() const = 0;
    // Takes effect at the next PlayMusic from the beginning, as for any audio source.
    virtual void SetMusicLoop(bool loop) = 0;
    virtual bool MusicLoop() const = 0;

    // Effects. Stops the effect sounding, then plays `clip` once. A clip that cannot be
    // loaded returns false and leaves the effect sounding alone.
    virtual bool PlayEffect(const std::filesystem::path& clip) = 0;
    virtual void StopEffect() = 0;
    // The clip sounding now; empty when none is (always, without an audio device).
    virtual std::filesystem::path PlayingEffect() const = 0;
    // 0..1; values outside are clamped.
    virtual void SetEffectVolume(float volume) = 0;
};

}  // namespace services
