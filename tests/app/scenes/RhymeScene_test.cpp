// The main screen as the app builds it, started through the start scene and drawn on the
// offscreen renderer. Leaves a screenshot in <build>/screenshots for people to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/scenes/StartScene.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/Placement.h"
#include "playlist/MediaObject.h"
#include "playlist/MyScrollRect.h"
#include "playlist/Playlist.h"
#include "support/AppStartFixture.h"
#include "support/FakeReachability.h"
#include "support/RecordingAudio.h"

namespace {

class RhymeSceneTest : public ::testing::Test, public support::AppStartFixture {
protected:
    RhymeSceneTest() {
        platform.audio = &audio;
        platform.reachability = &reachability;
        scenes::RegisterScenes(world());
        world().LoadScene(scenes::START_SCENE);
        RunFrames(1);  // the hub starts and loads "Rhyme"
    }

    engine::SceneObject& Content() { return *world().Find("Canvas/Grid/Content"); }
    MyScrollRect& Grid() { return *world().Find("Canvas/Grid")->GetComponent<MyScrollRect>(); }

    void Drag(engine::Vec2 from, engine::Vec2 to) {
        world().input().TouchDown(1, from);
        RunFrames(1);
        for (int i = 1; i <= 6; ++i) {
            world().input().TouchMove(1, from + (to - from) * (i / 6.0f));
            RunFrames(1);
        }
        world().input().TouchUp(1, to);
        RunFrames(1);
    }

    support::RecordingAudio audio;
    support::FakeReachability reachability;
};

TEST_F(RhymeSceneTest, TheGridPopsInThenScrollsByDragAndWheel) {
    auto* playlist = world().Find("Playlist")->GetComponent<Playlist>();
    ASSERT_EQ(playlist->videoThumbnails.size(), 8u);

    // While the first buttons pop in the grid does not move.
    RunFor(0.2);
    Drag({1000, 400}, {500, 400});
    EXPECT_EQ(Content().transform.anchoredPosition.x, 0);

    RunFor(2.5);
    for (IMedia* media : playlist->videoThumbnails)
        EXPECT_FLOAT_EQ(dynamic_cast<MediaObject*>(media)->gameObject().transform.localScale.x, 1);
    float wider = Content().transform.sizeDelta.x - 1280;
    ASSERT_GT(wider, 0);

    Drag({1000, 400}, {500, 400});
    EXPECT_LT(Content().transform.anchoredPosition.x, -wider);  // pulled past the end
    RunFor(1.5);
    EXPECT_NEAR(Content().transform.anchoredPosition.x, -wider, 0.5);  // and sprung back
    EXPECT_NEAR(Grid().horizontalNormalizedPosition(), 1, 0.01);

    world().input().MouseMove({640, 400});
    world().input().MouseWheel(1);
    RunFrames(1);
    EXPECT_NEAR(Content().transform.anchoredPosition.x, std::min(0.0f, -wider + Grid().scrollSensitivity),
                0.5);
}

TEST_F(RhymeSceneTest, DrawsTheTintedCardsOverTheBackdrop) {
    auto created = backends::SdlWindow::Create({"test", true, 1280, 720, platform.bundle});
    ASSERT_TRUE(created.window) << created.error;
    gui::Renderer& renderer = created.window->renderer();
    RunFor(3.0);
    renderer.Clear({0, 0, 0, 1});
    gui::DrawWorld(world(), renderer);
    renderer.Present();
    auto folder = std::filesystem::path(RHYMES_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(renderer.SaveScreenshot((folder / "rhyme_main.png").string()));
    auto shot = gui::DecodeImageFile(folder / "rhyme_main.png");
    ASSERT_TRUE(shot);

    auto pixel = [&](engine::Vec2 canvasPoint) {
        const uint8_t* p =
            &shot->pixels[(static_cast<size_t>(canvasPoint.y) * shot->width + static_cast<size_t>(canvasPoint.x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The first card's rim shows its row's colour, #FFD93D.
    auto* first = world().Find("Canvas/Grid/Content/MediaButton[0]/ThumbnailBG");
    ASSERT_NE(first, nullptr);
    engine::Rect card = gui::PlacementOf(*first).CanvasRect();
    auto rim = pixel({card.x + 7, card.y + card.height / 2});
    EXPECT_NEAR(rim[0], 0xFF, 40);
    EXPECT_NEAR(rim[1], 0xD9, 40);
    EXPECT_NEAR(rim[2], 0x3D, 60);
    // The sky shows above the grid, left of the title's end.
    auto sky = pixel({20, 118});
    EXPECT_GT(sky[2], 200);
    EXPECT_GT(sky[2], sky[0]);
}

}  // namespace
