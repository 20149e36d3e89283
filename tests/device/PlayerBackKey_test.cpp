/*
 * Drives the back key through the full main scene to check which handler gets each press: the
 * player's, an open dialog's or the main screen's. The fixture starts the app with recorded audio
 * and scripted video, then keeps the player screen component that every test opens. A press closes
 * the topmost thing only, so a dialog goes before the player, and the main screen may ask to quit
 * only once the player is closed.
 */
#include <gtest/gtest.h>

#include "app/scenes/RhymeScene.h"
#include "core/Master.h"
#include "platform/engine/World.h"
#include "player/PlayerSceneUserInput.h"
#include "player/VideoSceneUIManager.h"
#include "support/AppStartFixture.h"
#include "support/RecordingAudio.h"
#include "support/ScriptedVideoPlayback.h"
#include "ui/Dialogs.h"
#include "ui/MainSceneUserInput.h"
#include "ui/ParentalDialog.h"

namespace {

// The whole main scene, so that the player screen switches the two handlers over.
class PlayerBackKeyTest : public support::AppStartTest {
protected:
    void SetUp() override {
        platform.audio = &audio;
        platform.video = &video;
        // Registered before StartApp, which leads to this scene. The hub is looked up inside the
        // builder because it does not exist yet at this point.
        world().RegisterScene(
            "Rhyme", [](engine::Scene& scene) { scenes::BuildRhymeScene(scene, *Master::instance()); });
        StartApp();
        RunFrames(2);
        screen = world().Find("Canvas/VideoSceneUIManager")->GetComponent<VideoSceneUIManager>();
        ASSERT_NE(screen, nullptr);
    }
    ui::dialogs::Dialogs* Dialogs() { return world().Find("Dialogs")->GetComponent<ui::dialogs::Dialogs>(); }
    // A frame runs between down and up, so that handlers polling the key get to see it go down.
    void Back() {
        world().input().KeyDown(engine::Key::Escape);
        RunFrames(1);
        world().input().KeyUp(engine::Key::Escape);
    }

    support::RecordingAudio audio;
    support::ScriptedVideoPlaybackFactory video;
    VideoSceneUIManager* screen = nullptr;
};

TEST_F(PlayerBackKeyTest, EveryPressInThePlayerClosesIt) {
    for (double gap : {1.0, 0.1}) {
        SCOPED_TRACE(gap);
        screen->ShowVideoPlayer();
        RunFrames(1);
        ASSERT_TRUE(screen->IsVideoPlayerOpened());
        Back();
        EXPECT_FALSE(screen->IsVideoPlayerOpened());
        // Time passes with the player closed, so that a main-screen handler that had wrongly taken
        // the press would have shown its question by the checks below.
        RunFor(gap);
    }
    // No press went to the main screen's handler: no quit was asked for.
    EXPECT_EQ(Dialogs()->parentalDialog(), nullptr);
    EXPECT_EQ(system.moveToBackCount, 0);
}

TEST_F(PlayerBackKeyTest, ADialogOverThePlayerClosesBeforeThePlayer) {
    screen->ShowVideoPlayer();
    RunFrames(1);
    world().input().KeyDown(engine::KeyFromChar('s'));  // the gate in front of settings
    RunFrames(1);
    world().input().KeyUp(engine::KeyFromChar('s'));
    auto* dialogs = Dialogs();
    ASSERT_TRUE(dialogs->isAnyDialogOpened);
    Back();
    EXPECT_FALSE(dialogs->isAnyDialogOpened);
    // The dialog pointer is still valid after closing: the object is switched off, not removed.
    EXPECT_FALSE(dialogs->parentalDialog()->gameObject().activeSelf());
    EXPECT_TRUE(screen->IsVideoPlayerOpened());
    Back();
    EXPECT_FALSE(screen->IsVideoPlayerOpened());
}

TEST_F(PlayerBackKeyTest, BackOnTheMainScreenAfterThePlayerClosedAsksToQuit) {
    screen->ShowVideoPlayer();
    RunFrames(1);
    Back();
    // The pause makes the next press one of its own, met by the main screen's handler after the
    // switch-over.
    RunFor(1);
    Back();
    EXPECT_TRUE(Dialogs()->isAnyDialogOpened);
    EXPECT_NE(Dialogs()->parentalDialog(), nullptr);
}

}  // namespace
