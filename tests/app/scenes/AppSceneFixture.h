// The app's own main scene started through the hub, drawn on the offscreen renderer in a
// window of the test's shape, with a scripted video playback and recorded audio.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/scenes/StartScene.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/World.h"
#include "platform/ui/Animator.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/Placement.h"
#include "platform/ui/VideoImage.h"
#include "player/VideoPlayerManager.h"
#include "player/VideoSceneUIManager.h"
#include "support/AppStartFixture.h"
#include "support/ErrorText.h"
#include "support/FakeReachability.h"
#include "support/RecordingAudio.h"
#include "support/ScriptedVideoPlayback.h"

namespace app_scene_testing {

inline constexpr const char* VIDEO = "Canvas/VideoPlayer/VideoPanel/Video";
inline constexpr const char* BAR = "Canvas/VideoPlayer/ControlBar";
inline constexpr const char* PLAYER_SCREEN = "Canvas/VideoSceneUIManager";
// The video's colour: found nowhere else on the player.
inline constexpr uint8_t R = 255, G = 0, B = 255;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom exclusive
    bool empty() const { return right < 0; }
};

// Where the video's colour lies in a screenshot.
inline Box FindPicture(const gui::ImageData& shot) {
    Box box;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + x) * 4];
            if (p[0] < R - 8 || p[1] > G + 8 || p[2] < B - 8) continue;
            box.left = std::min(box.left, x), box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

class AppSceneTest : public ::testing::Test, public support::AppStartFixture {
protected:
    // Before the scene loads, so that its start sees them.
    virtual void SetUpStore() {}

    void SetUp() override {
        SetUpStore();
        platform.audio = &audio;
        platform.reachability = &reachability;
        platform.video = &videos;
        scenes::RegisterScenes(world(), platform);
        world().LoadScene(scenes::START_SCENE);
        RunFrames(1);  // the hub starts and loads "Rhyme"
    }

    void OpenWindow(int width, int height) {
        auto created = backends::SdlWindow::Create({"test", true, width, height, platform.bundle});
        ASSERT_TRUE(created) << created.error().message;
        window = std::move(*created);
        scale = window->renderer().Scaling().Scale();
        world().SetCanvasSize(window->renderer().Scaling().CanvasSize());
        RunFor(2.0);
    }

    // Opens a video of `width` x `height` as the playlist would and lets its first
    // picture show with the control bar up.
    void Play(int width, int height) {
        engine::SceneObject* object = world().Find(VIDEO);
        ASSERT_NE(object, nullptr);
        image = object->GetComponent<gui::VideoImage>();
        video = static_cast<support::ScriptedVideoPlayback*>(image->playback());
        ASSERT_NE(video, nullptr);
        video->size = {width, height};
        video->duration = 60;
        object->GetComponent<VideoPlayerManager>()->SetVideoPath("/videos/rhyme.webm");
        video->Push(services::VideoEventKind::FirstFrameReady);
        video->QueueFrame(R, G, B);
        RunFor(1.0);
    }

    // Saved as `name`, by default the test's own (tests run side by side), for people to see.
    gui::ImageData Shoot(std::string name = {}) {
        if (name.empty()) name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        gui::Renderer& renderer = window->renderer();
        renderer.Clear({0, 0, 0, 1});
        gui::DrawWorld(world(), renderer);
        renderer.Present();
        const auto file = std::filesystem::path(RHYMES_BINARY_DIR) / "screenshots" / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        EXPECT_EQ(support::ErrorText(renderer.SaveScreenshot(file.string())), "");
        std::optional<gui::ImageData> shot = gui::DecodeImageFile(file);
        EXPECT_TRUE(shot);
        return shot ? std::move(*shot) : gui::ImageData{};
    }

    // The player screen's controller in the scene the hub loaded.
    VideoSceneUIManager& PlayerScreen() {
        return *world().Find(PLAYER_SCREEN)->GetComponent<VideoSceneUIManager>();
    }

    bool BarShown() {
        return world().Find(BAR)->GetComponent<gui::Animator>()->GetInteger("VideoPlayerControl") == 1;
    }
    // The shown bar's top edge in output pixels.
    float BarTop() { return gui::PlacementOf(*world().Find(BAR)).CanvasRect().y * scale; }

    // The picture drawn, against where the image says it drew it.
    Box DrawnPicture() {
        const Box box = FindPicture(Shoot());
        EXPECT_FALSE(box.empty()) << "no picture on the screen";
        const engine::Rect said = image->picture();
        EXPECT_NEAR(box.left, said.x * scale, 2);
        EXPECT_NEAR(box.top, said.y * scale, 2);
        EXPECT_NEAR(box.right, (said.x + said.width) * scale, 2);
        EXPECT_NEAR(box.bottom, (said.y + said.height) * scale, 2);
        return box;
    }

    support::RecordingAudio audio;
    support::FakeReachability reachability;
    support::ScriptedVideoPlaybackFactory videos;
    std::unique_ptr<backends::SdlWindow> window;
    float scale = 1;
    gui::VideoImage* image = nullptr;
    support::ScriptedVideoPlayback* video = nullptr;
};

}  // namespace app_scene_testing
