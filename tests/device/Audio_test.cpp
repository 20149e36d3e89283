// Background music and sound effects through the hub's start and the main-scene loads.
#include <gtest/gtest.h>

#include "app/scenes/StartScene.h"
#include "core/Master.h"
#include "core/SceneDelegates.h"
#include "device/BackGroundMusic.h"
#include "device/Sounds.h"
#include "platform/engine/World.h"
#include "platform/services/Language.h"
#include "support/AppStartFixture.h"
#include "support/RecordingAudio.h"

namespace {

class AudioTest : public ::testing::Test, public support::AppStartFixture {
protected:
    // The recorder is handed over before any scene is built, because the start scene is built from
    // this same platform object.
    AudioTest() { platform.audio = &audio; }

    // The real start: the start scene's hub and music object, then "Rhyme".
    Master& Start() {
        // Registration has to come before the load. The builder runs when the scene is loaded and
        // reads the platform through the captured fixture, so whatever a test sets before calling
        // Start is already in place.
        world().RegisterScene("Start",
                              [this](engine::Scene& scene) { scenes::BuildStartScene(scene, platform); });
        world().LoadScene("Start");
        // The hub is read only after this frame, and the returned reference is taken from
        // Master::instance without a null check, so a start that left no hub would crash here
        // rather than fail an expectation.
        RunFrames(1);
        return *Master::instance();
    }
    // Call this before Start when a test depends on the state at launch. Autoplay is on in either
    // case, so the tests differ only in the two audio switches.
    void Switches(bool music, bool sounds) {
        preferences().SetInt("bgmusic", music ? 1 : 0);
        preferences().SetInt("sound", sounds ? 1 : 0);
        preferences().SetInt("autoplay", 1);
    }

    support::RecordingAudio audio;
};

TEST_F(AudioTest, MusicLoopsFromStartWhenSwitchedOnAndTakesTheMainSceneVolume) {
    Switches(true, true);
    Start();
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_TRUE(audio.musicLoop);
    EXPECT_EQ(audio.music.stem(), "BG");
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.5f);
    ASSERT_TRUE(BackGroundMusic::instance);
    EXPECT_TRUE(BackGroundMusic::instance->gameObject().persistent());

    // A second load of the main scene (after deleting the videos) keeps the music going.
    audio.calls.clear();
    // The call log was emptied just before, so what it holds afterwards comes from this load
    // alone.
    world().LoadScene("Rhyme");
    EXPECT_TRUE(audio.musicPlaying);
    // The whole log is compared, not just its last entry: a stop or a fresh play call would mean
    // the track was restarted, and would fail here. Setting the volume to 0.5 again is the one
    // call allowed.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"SetMusicVolume 0.5"}));
}

TEST_F(AudioTest, MusicSwitchedOffStaysSilent) {
    Switches(false, true);
    Start();
    EXPECT_FALSE(audio.musicPlaying);
    EXPECT_EQ(audio.music.stem(), "BG");  // loaded, ready for the switch
}

TEST_F(AudioTest, EffectsAreGatedByTheSettingOnEveryCallAndCutEachOtherOff) {
    Switches(true, false);
    Master& hub = Start();
    Sounds& sounds = *hub.sounds();
    sounds.PlayAudio(SoundClips::PLOP);
    // Nothing was recorded although the clip exists, because the sound setting is still 0 at the
    // time of the call.
    EXPECT_TRUE(audio.effects.empty());

    preferences().SetInt("sound", 1);  // no restart needed
    sounds.PlayAudio(SoundClips::PLOP);
    sounds.PlayAudio(SoundClips::CALLGROWNUPS);
    EXPECT_EQ(audio.effects, (std::vector<std::string>{"PLOP", "CALLGROWNUPS"}));
    EXPECT_EQ(audio.PlayingEffectName(), "CALLGROWNUPS");
    // Each effect stops the one before it.
    std::vector<std::string> tail(audio.calls.end() - 4, audio.calls.end());
    // Only the last four calls are compared, since the music's start-up calls are in the same log.
    // PLOP is preceded by a stop although no effect was playing yet, so the stop is sent without
    // looking at what is playing.
    EXPECT_EQ(tail, (std::vector<std::string>{"StopEffect", "PlayEffect PLOP", "StopEffect",
                                              "PlayEffect CALLGROWNUPS"}));
}

TEST_F(AudioTest, EffectsKeepWorkingThroughANewSourceAfterTheMainSceneReloads) {
    Switches(true, true);
    Master& hub = Start();
    auto* firstSource = hub.sounds()->audioSource.Get();
    ASSERT_NE(firstSource, nullptr);
    EXPECT_EQ(firstSource->gameObject().name, "AudioSource");
    world().LoadScene("Rhyme");
    RunFrames(1);
    // The handle is read again here instead of using firstSource, because a raw pointer taken
    // before a scene load says nothing about the object that serves after it.
    EXPECT_FALSE(hub.sounds()->audioSource.Get() == nullptr);
    hub.sounds()->PlayAudio(SoundClips::WELCOME);
    EXPECT_EQ(audio.PlayingEffectName(), "WELCOME");
}

TEST_F(AudioTest, SpokenClipsAreTheLanguagesOwnAndNeverAnotherLanguagesWords) {
    services::Language language(std::filesystem::path(RHYMES_BINARY_DIR) / "locale", nullptr);
    // Set before Start, so that the sounds object made during start-up can be given this language
    // service.
    platform.language = &language;
    Switches(true, true);
    Sounds& sounds = *Start().sounds();
    language.Set("ja");
    sounds.PlayAudio(SoundClips::WELCOME);
    // The language shows in the clip's folder: a path ending in ja/WELCOME has a parent folder
    // named "ja", while a shared clip sits directly in "AudioClips".
    EXPECT_EQ(audio.playingEffect.parent_path().filename(), "ja");
    sounds.PlayAudio(SoundClips::PLOP);  // no words: one clip for every language
    EXPECT_EQ(audio.playingEffect.parent_path().filename(), "AudioClips");

    // A language changed while the app runs speaks at once.
    language.Set("ar");
    sounds.PlayAudio(SoundClips::BREAKTIME);
    EXPECT_EQ(audio.playingEffect.parent_path().filename(), "ar");

    language.Set("en");
    sounds.PlayAudio(SoundClips::NOINTERNET);
    // English has no folder of its own for this clip. Its words are in the shared folder, next to
    // the clips without words.
    EXPECT_EQ(audio.playingEffect.parent_path().filename(), "AudioClips");
}

TEST(SoundsWithoutClips, PlaysNothingBeforeTheClipsAreLoadedOrForAMissingClip) {
    support::AppStartFixture fixture;
    support::RecordingAudio audio;
    fixture.platform.audio = &audio;
    // The setting is on, so the silence checked at the end can only come from the clips and not
    // from the switch.
    fixture.preferences().SetInt("sound", 1);
    Master& hub = fixture.StartApp();
    // This object is built by hand next to the hub's own one, so its clip list stays empty until
    // SetAudioSources is called. The null language is enough because PLOP has no spoken words.
    Sounds sounds(*hub.usersettings(), &audio, hub.files(), nullptr);
    sounds.PlayAudio(SoundClips::PLOP);  // clips not loaded yet
    sounds.SetAudioSources();
    // The other clips stay in the list, so the next call searches a filled list and finds no
    // match, unlike the first call, which met an empty one.
    std::erase_if(sounds.audioClips, [](const AudioClip& clip) { return clip.name == "PLOP"; });
    sounds.PlayAudio(SoundClips::PLOP);  // no such clip in the folder
    EXPECT_TRUE(audio.effects.empty());
}

}  // namespace
