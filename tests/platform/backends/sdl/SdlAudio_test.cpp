/*
 * Drives backends::SdlAudio through loading, playing, pausing and stopping, and compares what it
 * reports with what SDL_mixer and the SDL device say. The fixture writes long tones and one broken
 * file into a fresh folder, and each test opens its own audio object on them. Most tests use SDL's
 * dummy driver, which needs no sound hardware; one names a driver that does not exist, to reach
 * the silent mode. Music and effects are separate: at most one effect sounds at a time, beside the
 * music.
 */
#include "platform/backends/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <cmath>
#include <fstream>

#include "BuildConfig.h"

namespace {

// A mono 16-bit WAV tone, long enough to still sound while a test runs.
void WriteTone(const std::filesystem::path& file, float frequency, int seconds) {
    // At 20 seconds this is 160000 samples, or 320000 data bytes. The RIFF size is then 320036,
    // because 36 header bytes follow that field.
    const int rate = 8000, samples = rate * seconds;
    // The values are written in the machine's own byte order, and WAV expects little-endian.
    auto put32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4), put32(out, 36 + samples * 2), out.write("WAVEfmt ", 8);
    // The format chunk in order: its size, PCM, one channel, samples per second, bytes per second
    // and bytes per sample frame.
    put32(out, 16), put16(out, 1), put16(out, 1), put32(out, rate), put32(out, rate * 2), put16(out, 2);
    put16(out, 16), out.write("data", 4), put32(out, samples * 2);
    // A peak of 8000 stays well within 16 bits, so the cast to int16_t cannot overflow.
    for (int i = 0; i < samples; ++i)
        put16(out, uint16_t(int16_t(8000 * std::sin(i * frequency * 6.2832f / rate))));
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = temp.path();
        WriteTone(folder / "BG.wav", 220, 20);
        WriteTone(folder / "PLOP.wav", 880, 20);
        WriteTone(folder / "CALLGROWNUPS.wav", 440, 20);
        // This has a sound's extension but no RIFF header, so it exists and yet cannot be decoded.
        std::ofstream(folder / "broken.wav") << "not a sound";
    }
    // Each test its own folder: ctest runs the cases of this file in parallel.
    support::TempFolder temp;
    std::filesystem::path folder;
};

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStops) {
    backends::SdlAudio audio("dummy");
    ASSERT_FALSE(audio.silent());
    audio.SetMusicLoop(true);
    ASSERT_TRUE(audio.LoadMusic(folder / "BG.wav"));
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.PlayMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    // The object reports paused music as not playing, while SDL_mixer still holds it at its
    // position. The next PlayMusic then has to resume it, which clears the paused state.
    EXPECT_TRUE(Mix_PausedMusic());
    audio.PlayMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_FALSE(Mix_PausedMusic());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    // SDL_mixer counts paused music as playing, so this tells a real stop from a mere pause.
    EXPECT_FALSE(Mix_PlayingMusic());

    audio.SetMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.5f);
    // Passing -1 only queries the volume. SDL_mixer's scale ends at 128, so 0.5 becomes 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    // Volumes are clamped to the range 0 to 1, so 3 is stored as 1.
    audio.SetMusicVolume(3);
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 1);
}

TEST_F(SdlAudioTest, MusicThatCannotLoadStaysSilent) {
    backends::SdlAudio audio("dummy");
    ASSERT_TRUE(audio.LoadMusic(folder / "BG.wav"));
    audio.PlayMusic();
    // Loading replaces (and stops) what played before, even when the new file fails.
    EXPECT_FALSE(audio.LoadMusic(folder / "missing.ogg"));
    EXPECT_FALSE(audio.IsMusicPlaying());
    // After a failed load there is no music left to start, so playing must neither report success
    // nor revive the old track.
    audio.PlayMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(SdlAudioTest, EachEffectCutsOffThePreviousOne) {
    backends::SdlAudio audio("dummy");
    ASSERT_TRUE(audio.PlayEffect(folder / "PLOP.wav"));
    EXPECT_EQ(audio.PlayingEffect(), folder / "PLOP.wav");
    ASSERT_TRUE(audio.PlayEffect(folder / "CALLGROWNUPS.wav"));
    EXPECT_EQ(audio.PlayingEffect(), folder / "CALLGROWNUPS.wav");
    // Channel -1 asks for the number of channels sounding, so an effect left running beside the
    // new one would give 2.
    EXPECT_EQ(Mix_Playing(-1), 1);  // one effect sounds, not two
    // A clip that cannot play leaves the current one alone.
    EXPECT_FALSE(audio.PlayEffect(folder / "broken.wav"));
    EXPECT_FALSE(audio.PlayEffect(folder / "missing.wav"));
    EXPECT_EQ(audio.PlayingEffect(), folder / "CALLGROWNUPS.wav");
    // Cached clips play again.
    ASSERT_TRUE(audio.PlayEffect(folder / "PLOP.wav"));
    EXPECT_EQ(audio.PlayingEffect(), folder / "PLOP.wav");
    audio.StopEffect();
    EXPECT_EQ(audio.PlayingEffect(), std::filesystem::path());
}

// The status of the one audio device open: SDL_mixer's.
SDL_AudioStatus DeviceStatus() {
    // SDL numbers devices from 1 and reports an id that is not open as stopped, so the first other
    // status belongs to the open device.
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
        if (SDL_AudioStatus status = SDL_GetAudioDeviceStatus(id); status != SDL_AUDIO_STOPPED) return status;
    return SDL_AUDIO_STOPPED;
}

TEST_F(SdlAudioTest, TheDeviceRestsWhileNothingSoundsAndWakesForTheNextSound) {
    backends::SdlAudio audio("dummy");
    ASSERT_FALSE(audio.silent());
    audio.SetMusicLoop(true);
    ASSERT_TRUE(audio.LoadMusic(folder / "BG.wav"));
    audio.PlayMusic();
    audio.PauseWhenSilent();
    EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PLAYING);
    audio.PauseMusic();
    ASSERT_TRUE(audio.PlayEffect(folder / "PLOP.wav"));
    audio.PauseWhenSilent();
    EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PLAYING);  // the effect still sounds
    audio.StopEffect();
    audio.PauseWhenSilent();
    // Paused music counts as silence: with the effect stopped too, nothing sounds and the device
    // may rest.
    EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PAUSED);
    ASSERT_TRUE(audio.PlayEffect(folder / "PLOP.wav"));
    // PlayEffect wakes the device itself; no further call is needed between it and this check.
    EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PLAYING);
    EXPECT_EQ(audio.PlayingEffect(), folder / "PLOP.wav");
    audio.StopEffect();
    audio.PauseWhenSilent();
    // The music has been paused since before the device rested, so this has to wake the device and
    // resume the track.
    audio.PlayMusic();
    EXPECT_EQ(DeviceStatus(), SDL_AUDIO_PLAYING);
    EXPECT_TRUE(audio.IsMusicPlaying());
}

TEST_F(SdlAudioTest, PlaysTheBundledMusicAndEveryBundledClip) {
    const std::filesystem::path bundle = build_config::BUNDLE_DIR;
    backends::SdlAudio audio("dummy");
    ASSERT_TRUE(audio.LoadMusic(bundle / "audioclips" / "BG.ogg"));
    audio.PlayMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    int clips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bundle / "AudioClips")) {
        EXPECT_TRUE(audio.PlayEffect(entry.path())) << entry.path();
        ++clips;
    }
    // An empty folder would otherwise pass without a single clip tried.
    EXPECT_GT(clips, 0);
}

TEST_F(SdlAudioTest, WithoutADeviceStateIsKeptSilently) {
    backends::SdlAudio audio("no-such-driver");
    ASSERT_TRUE(audio.silent());
    // Loading still succeeds without a device, and play and pause are tracked as if music sounded,
    // so callers need no special case. A missing file fails here as well.
    EXPECT_TRUE(audio.LoadMusic(folder / "BG.wav"));
    audio.PlayMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.PauseMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    audio.SetMusicVolume(-1);
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0);
    EXPECT_TRUE(audio.PlayEffect(folder / "PLOP.wav"));
    EXPECT_FALSE(audio.PlayEffect(folder / "missing.wav"));
    // PlayEffect accepted the existing file, but nothing really sounds, so no effect is reported
    // as playing.
    EXPECT_EQ(audio.PlayingEffect(), std::filesystem::path());
    EXPECT_FALSE(audio.LoadMusic(folder / "missing.ogg"));
    audio.PlayMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
}

}  // namespace
