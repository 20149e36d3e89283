// The player's picture in the app's own scene, drawn on the offscreen renderer in windows
// of four shapes: the control bar never covers it (the picture moves up into the room
// above the shown bar and back when the bar hides, and stays put where the letterbox
// already leaves that room), and a video of any shape is fitted to the whole window.
#include <gtest/gtest.h>

#include <string>

#include "AppSceneFixture.h"

namespace {

using namespace app_scene_testing;

using PlayerPictureTest = AppSceneTest;

TEST_F(PlayerPictureTest, TheControlBarNeverCoversThePictureInAnyWindow) {
    const struct {
        int width, height;
        bool moves;  // whether the letterbox leaves too little room below a 16:9 picture
    } windows[] = {{1280, 720, true}, {800, 600, true}, {640, 480, true}, {720, 1280, false}};
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        ASSERT_NO_FATAL_FAILURE(OpenWindow(window.width, window.height));
        ASSERT_NO_FATAL_FAILURE(Play(320, 180));

        // Playing, the bar up: the whole picture lies above it.
        ASSERT_TRUE(BarShown());
        const Box shown = DrawnPicture();
        EXPECT_LE(shown.bottom, BarTop() + 1);

        // Paused: the bar stays up and the picture above it.
        PlayerScreen().OnPlayPauseButtonClicked();
        RunFor(7.0);
        ASSERT_TRUE(BarShown());
        EXPECT_LE(DrawnPicture().bottom, BarTop() + 1);

        // Playing on, the bar hides: the picture is back at its full size, fitted to the
        // whole window and centred.
        PlayerScreen().OnPlayPauseButtonClicked();
        RunFor(6.0);
        ASSERT_FALSE(BarShown());
        const Box hidden = DrawnPicture();
        EXPECT_NEAR(hidden.right - hidden.left, window.width, 2);
        EXPECT_NEAR(hidden.top + hidden.bottom, window.height, 3);
        if (window.moves) {
            EXPECT_LT(shown.bottom, hidden.bottom);
        } else {
            EXPECT_NEAR(shown.top, hidden.top, 1) << "the letterbox had room: nothing should move";
            EXPECT_NEAR(shown.bottom, hidden.bottom, 1);
        }

        // A tap brings the bar back: the picture moves clear of it in a fifth of a second,
        // through the sizes between.
        world().input().TouchDown(0, {50, 50});
        RunFrames(2);
        world().input().TouchUp(0, {50, 50});
        RunFor(VideoSceneUIManager::TAP_DECISION_SECONDS + 0.1);
        const float between = image->bottomClearance;
        RunFor(0.2);
        EXPECT_GT(image->bottomClearance, between);
        EXPECT_LE(DrawnPicture().bottom, BarTop() + 1);

        PlayerScreen().OnHomeButtonClicked();
        RunFor(0.5);
    }
}

TEST_F(PlayerPictureTest, AVideoOfAnyShapeIsFittedToTheWholeWindow) {
    const struct {
        int width, height;     // the window
        int videoW, videoH;    // the video
        int expectW, expectH;  // the picture with the bar hidden, in output pixels
    } cases[] = {
        {720, 1280, 180, 320, 720, 1280},  // portrait in portrait: the whole screen
        {720, 1280, 320, 180, 720, 405},   // landscape in portrait: the whole width
        {1280, 720, 180, 320, 405, 720},   // portrait in landscape: the whole height
        {800, 600, 320, 240, 800, 600},    // 4:3 in 4:3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.videoW) + "x" + std::to_string(c.videoH) + " in " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_NO_FATAL_FAILURE(OpenWindow(c.width, c.height));
        ASSERT_NO_FATAL_FAILURE(Play(c.videoW, c.videoH));
        RunFor(6.0);
        ASSERT_FALSE(BarShown());
        const Box box = DrawnPicture();
        EXPECT_NEAR(box.right - box.left, c.expectW, 2);
        EXPECT_NEAR(box.bottom - box.top, c.expectH, 2);
        PlayerScreen().OnHomeButtonClicked();
        RunFor(0.5);
    }
}

}  // namespace
