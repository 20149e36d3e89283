// The main scene with the player view, started through the hub, over the build's bundle
// with a catalogue of the test's own (rows A, B, C, D), a scripted video playback and
// recorded audio. Time is simulated: each frame is 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "app/scenes/DialogsView.h"
#include "app/scenes/PlayerView.h"
#include "app/scenes/RhymeScene.h"
#include "app/scenes/ScreenTimeView.h"
#include "app/scenes/StartScene.h"
#include "core/Master.h"
#include "platform/engine/World.h"
#include "platform/services/ResourceBundle.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Slider.h"
#include "player/VideoSceneUIManager.h"
#include "playlist/Playlist.h"
#include "support/AppStartFixture.h"
#include "support/RecordingAudio.h"
#include "support/ScriptedVideoPlayback.h"
#include "support/TempFolder.h"

namespace player_testing {

class PlayerSceneTest : public ::testing::Test, public support::AppStartFixture {
protected:
    PlayerSceneTest() {
        for (const auto& entry : std::filesystem::directory_iterator(build_config::BUNDLE_DIR))
            if (entry.path().filename() != "thumbnaildata.json")
                std::filesystem::create_directory_symlink(entry.path(),
                                                          _bundleFolder.path() / entry.path().filename());
        WriteCatalogue({"a", "b", "c", "d"});
        platform.bundle = &_bundle;
        platform.video = &videoFactory;
        platform.audio = &audio;
    }
    ~PlayerSceneTest() override { DestroyWorld(); }

    // Row i is named names[i] where given, else "Rhyme " + its id.
    void WriteCatalogue(const std::vector<std::string>& ids, const std::vector<std::string>& names = {}) {
        std::string text = R"({"shouldShowSlider":false,"mediaButtonInfo":[)";
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string& id = ids[i];
            const std::string name = i < names.size() ? names[i] : "Rhyme " + id;
            text += (i ? "," : "") + std::string(R"({"mediaDownloadableUrl":"videos/)") + id +
                    R"(.webm","mediaName":")" + name + R"(","fileDownloadName":")" + id +
                    R"(","thumbnailPath":"thumbnails/twinkle","thumbnailBGPath":"thumbnailbg/twinkle",)" +
                    R"("downloadButtonSpritPath":"icons/Download","playButtonSprite":"icons/Play",)" +
                    R"("colorCodeForThumbBG":"#FFD93D"})";
        }
        std::ofstream(_bundleFolder.path() / "thumbnaildata.json") << text << "]}";
    }

    void Cache(const std::string& id) {
        auto folder = dataFolder() / "PlayLocalFolder" / id;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (id + ".webm")) << "video";
    }

    // Starts the app from its start scene (hub and music); the main scene is the grid
    // with the player view. Runs past the controllers' first frame.
    void Load() {
        world().RegisterScene(scenes::START_SCENE,
                              [this](engine::Scene& scene) { scenes::BuildStartScene(scene, platform); });
        world().RegisterScene("Rhyme", [this](engine::Scene& scene) {
            screen = scenes::BuildMainScreen(scene, *Master::instance());
            scenes::BuildPlayerView(screen);
            if (withWatchTracking) scenes::BuildScreenTimeView(screen, scenes::BuildDialogsView(screen));
        });
        world().LoadScene(scenes::START_SCENE);
        RunFrames(3);
        ASSERT_NE(screen.playlist, nullptr);
        playlist = screen.playlist;
        ui = screen.player;
        ASSERT_NE(ui, nullptr);
        video = videoFactory.last;  // null when the test installed another video backend
        if (platform.video == &videoFactory) {
            ASSERT_NE(video, nullptr);
        }
    }

    // The next start of the app on the same data folder, with the same scene.
    void Relaunch() {
        BeginRestart();
        audio.effects.clear();
        Load();
    }

    IMedia* Media(size_t index) const { return playlist->videoThumbnails.at(index).Get(); }
    std::string PathOf(const std::string& id) const {
        return (dataFolder() / "PlayLocalFolder" / id / (id + ".webm")).string();
    }
    int ControlBar() const { return ui->videoPlayerControlAnim->GetInteger("VideoPlayerControl"); }

    // A finger down at `at`, held for `frames` frames, then lifted.
    void Tap(engine::Vec2 at = {640, 300}, int frames = 3) {
        world().input().TouchDown(0, at);
        RunFrames(frames);
        world().input().TouchUp(0, at);
        RunFrames(1);
    }

    std::vector<std::string> AnalyticsEventNames() const {
        std::vector<std::string> names;
        for (const auto& event : analytics.events()) names.push_back(event.name);
        return names;
    }

    // Adds the dialogs and the screen-time and history watchers the app's scene has.
    bool withWatchTracking = false;
    support::ScriptedVideoPlaybackFactory videoFactory;
    support::RecordingAudio audio;
    scenes::MainScreen screen;
    Playlist* playlist = nullptr;
    VideoSceneUIManager* ui = nullptr;
    support::ScriptedVideoPlayback* video = nullptr;

private:
    support::TempFolder _bundleFolder;
    services::ResourceBundle _bundle{_bundleFolder.path()};
};

}  // namespace player_testing
