// The player while the language turns to Arabic and back: the controls mirror on the next
// frame (home at the right, the skip arrows swapped, the seek bar filling from the right
// and answering a press there), the picture stays where it is, unmirrored, and the video
// plays on. Leaves screenshots of both directions in <build>/screenshots.
#include <gtest/gtest.h>

#include <map>

#include "AppSceneFixture.h"
#include "platform/services/Language.h"
#include "platform/ui/Slider.h"
#include "player/VideoSceneUIManager.h"

namespace {

using namespace app_scene_testing;

class PlayerDirectionTest : public AppSceneTest {
protected:
    void SetUpStore() override { platform.language = &language; }

    engine::Rect Rect(const std::string& name) {
        return gui::PlacementOf(*world().Find(std::string(BAR) + "/" + name)).CanvasRect();
    }

    services::Language language{std::filesystem::path(RHYMES_BINARY_DIR) / "locale", nullptr};
};

TEST_F(PlayerDirectionTest, ArabicMirrorsTheControlsAtOnceWhileThePictureStaysAndPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(1280, 720));
    ASSERT_NO_FATAL_FAILURE(Play(320, 180));
    ASSERT_TRUE(BarShown());
    ASSERT_TRUE(video->playing);
    const char* controls[] = {"Home", "Previous", "PlayPause", "Next", "SeekBar"};
    std::map<std::string, engine::Rect> english;
    for (const char* name : controls) english[name] = Rect(name);
    const Box picture = DrawnPicture();
    Shoot("player_controls_en_1280x720");

    language.Set("ar");
    RunFrames(1);
    const float width = world().canvasSize().x;
    for (const char* name : controls) {
        const engine::Rect mirrored = Rect(name), left = english[name];
        EXPECT_NEAR(mirrored.x, width - left.x - left.width, 1) << name;
        EXPECT_NEAR(mirrored.y, left.y, 1) << name;
    }
    EXPECT_TRUE(video->playing);
    const Box shown = DrawnPicture();
    EXPECT_NEAR(shown.left, picture.left, 1);
    EXPECT_NEAR(shown.right, picture.right, 1);
    Shoot("player_controls_ar_1280x720");

    // Played a quarter: the knob sits a quarter in from the bar's right end...
    gui::Slider& seekBar = *world().Find(std::string(BAR) + "/SeekBar")->GetComponent<gui::Slider>();
    seekBar.SetValueWithoutNotify(0.25f);
    RunFrames(1);
    const engine::Rect bar = Rect("SeekBar"), knob = Rect("SeekBar/Handle");
    EXPECT_NEAR(knob.Center().x, bar.x + bar.width * 0.75f, 2);
    // ...and a press three quarters of the way along from its right end asks for that.
    world().input().TouchDown(0, {bar.x + bar.width * 0.25f, bar.Center().y});
    RunFrames(1);
    world().input().TouchUp(0, {bar.x + bar.width * 0.25f, bar.Center().y});
    RunFrames(1);
    EXPECT_NEAR(seekBar.value(), 0.75f, 0.01f);

    language.Set("en");
    RunFrames(1);
    for (const char* name : controls) EXPECT_NEAR(Rect(name).x, english[name].x, 1) << name;
    EXPECT_TRUE(video->playing);
}

}  // namespace
