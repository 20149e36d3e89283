// The audio service, recorded instead of heard. It behaves like a source with one
// music stream and one effect at a time, so app tests can read what plays now as
// well as what was asked for, in order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Audio.h"

namespace support {

class RecordingAudio : public services::IAudio {
public:
    // Every call in order: "LoadMusic BG", "PlayMusic", "SetMusicVolume 0.5",
    // "PlayEffect PLOP"... (files by name without folder and extension).
    std::vector<std::string> calls;
    // Every clip handed to PlayEffect, by name, in order.
    std::vector<std::string> effects;
    // Files that fail to load, by name.
    std::vector<std::string> unloadable;

    std::filesystem::path music;
    bool musicPlaying = false;
    bool musicPaused = false;
    float musicVolume = 1;
    bool musicLoop = false;
    std::filesystem::path playingEffect;
    float effectVolume = 1;

    bool LoadMusic(const std::filesystem::path& file) override {
        calls.push_back("LoadMusic " + Name(file));
        musicPlaying = musicPaused = false;
        music = Loadable(file) ? file : std::filesystem::path();
        return !music.empty();
    }
    void PlayMusic() override {
        calls.push_back("PlayMusic");
        if (music.empty()) return;
        musicPlaying = true;
        musicPaused = false;
    }
    void PauseMusic() override {
        calls.push_back("PauseMusic");
        if (musicPlaying) musicPaused = true;
        musicPlaying = false;
    }
    void StopMusic() override {
        calls.push_back("StopMusic");
        musicPlaying = musicPaused = false;
    }
    bool IsMusicPlaying() const override { return musicPlaying; }
    void SetMusicVolume(float volume) override {
        calls.push_back("SetMusicVolume " + Number(volume));
        musicVolume = std::clamp(volume, 0.0f, 1.0f);
    }
    float MusicVolume() const override { return musicVolume; }
    void SetMusicLoop(bool loop) override {
        calls.push_back(std::string("SetMusicLoop ") + (loop ? "1" : "0"));
        musicLoop = loop;
    }
    bool MusicLoop() const override { return musicLoop; }

    bool PlayEffect(const std::filesystem::path& clip) override {
        calls.push_back("PlayEffect " + Name(clip));
        if (!Loadable(clip)) return false;
        effects.push_back(Name(clip));
        playingEffect = clip;
        return true;
    }
    void StopEffect() override {
        calls.push_back("StopEffect");
        playingEffect.clear();
    }
    std::filesystem::path PlayingEffect() const override { return playingEffect; }
    void SetEffectVolume(float volume) override {
        calls.push_back("SetEffectVolume " + Number(volume));
        effectVolume = std::clamp(volume, 0.0f, 1.0f);
    }

    // The name of the effect sounding now, empty when none.
    std::string PlayingEffectName() const { return playingEffect.empty() ? "" : Name(playingEffect); }

private:
    static std::string Name(const std::filesystem::path& file) { return file.stem().string(); }
    static std::string Number(float value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    bool Loadable(const std::filesystem::path& file) const {
        return !file.empty() &&
               std::find(unloadable.begin(), unloadable.end(), Name(file)) == unloadable.end();
    }
};

}  // namespace support
