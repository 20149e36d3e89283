// The screen-time limit as a child meets it in the app's own scene: the break screen hides
// and holds every part of the app in every window shape, fades the music out and keeps it
// off until the break ends; the last five minutes show a shrinking pie and are announced
// aloud as they begin and at the last minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "AppSceneFixture.h"
#include "device/BackGroundMusic.h"
#include "platform/ui/Image.h"
#include "screentime/ScreenTime.h"
#include "screentime/ScreenTimeKeeper.h"

namespace {

using namespace app_scene_testing;

constexpr const char* BREAK = "BreakScreen";

double ShareOff(const gui::ImageData& one, const gui::ImageData& two) {
    if (one.width != two.width || one.height != two.height || one.width == 0) return 1;
    size_t off = 0;
    const size_t pixels = size_t(one.width) * size_t(one.height);
    for (size_t i = 0; i < pixels * 4; ++i)
        if (std::abs(one.pixels[i] - two.pixels[i]) > 2) ++off;
    return double(off) / double(pixels * 4);
}

class AtTheLimitTest : public AppSceneTest {
protected:
    void SetUpStore() override {
        ScreenTime today(preferences(), *platform.dateClock);
        today.SetLimitMinutes(15);
        today.AddSeconds(15 * 60);
    }

    int Said(const std::string& clip) const {
        return int(std::count(audio.effects.begin(), audio.effects.end(), clip));
    }
};

TEST_F(AtTheLimitTest, TheBreakHidesAndHoldsEveryPartOfTheAppInEveryShape) {
    for (const auto& [width, height] : {std::pair{1280, 720}, {800, 600}, {640, 480}, {720, 1280}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        ASSERT_NO_FATAL_FAILURE(OpenWindow(width, height));
        ASSERT_TRUE(world().Find(BREAK)->activeSelf());
        const gui::ImageData over = Shoot("break_" + size);

        // Another grid below, and taps on everything of it: the same picture, no sound.
        engine::SceneObject& content = *world().Find("Canvas/Grid/Content");
        content.transform.anchoredPosition.x -= 300;
        const size_t effects = audio.effects.size();
        std::vector<engine::SceneObject*> targets;
        for (engine::SceneObject* child : content.children()) targets.push_back(child);
        for (engine::SceneObject* child : world().Find("Canvas/MainInteractables")->children())
            targets.push_back(child);
        for (engine::SceneObject* target : targets) {
            const engine::Vec2 at = gui::PlacementOf(*target).CanvasRect().Center();
            world().input().TouchDown(0, at);
            RunFrames(2);
            world().input().TouchUp(0, at);
            RunFrames(2);
        }
        RunFor(1.0);
        EXPECT_EQ(audio.effects.size(), effects) << "a tap under the break made a sound";
        EXPECT_EQ(ShareOff(over, Shoot("break_after_taps_" + size)), 0) << "something below showed";
        content.transform.anchoredPosition.x += 300;
    }
}

TEST_F(AtTheLimitTest, TheMusicFadesOutOverTwoSecondsAndStaysOffUntilTheBreakEnds) {
    // The break comes with the scene; the tune had started with the app.
    RunFrames(2);
    ASSERT_TRUE(world().Find(BREAK)->activeSelf());
    EXPECT_EQ(Said("BREAKTIME"), 1);
    BackGroundMusic& music = *world().Find("BackGroundMusic")->GetComponent<BackGroundMusic>();
    const float full = music.mainSceneVolume;
    RunFor(1.0);
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_NEAR(audio.musicVolume, full / 2, full * 0.1f);
    RunFor(1.2);
    EXPECT_FALSE(audio.musicPlaying);

    // Whatever starts the tune again under the break, it stops.
    music.ResumeBackGroundMusic();
    RunFrames(2);
    EXPECT_FALSE(audio.musicPlaying);

    // More time from a grown-up: the tune comes back at its own level.
    ScreenTime(preferences(), *platform.dateClock).GiveExtraTime();
    RunFrames(2);
    EXPECT_FALSE(world().Find(BREAK)->activeSelf());
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_FLOAT_EQ(audio.musicVolume, full);
}

class NearTheLimitTest : public AtTheLimitTest {
protected:
    void SetUpStore() override {
        ScreenTime today(preferences(), *platform.dateClock);
        today.SetLimitMinutes(15);
        today.AddSeconds(15 * 60 - WARNING_AT - 2);
    }
    static constexpr int WARNING_AT = ScreenTimeKeeper::WARNING_SECONDS;
};

TEST_F(NearTheLimitTest, TheLastFiveMinutesShowAPieAndAreSaidAsTheyBeginAndAtTheLastMinute) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(1280, 720));
    ASSERT_NO_FATAL_FAILURE(Play(320, 180));
    engine::SceneObject& clock = *world().Find("Canvas/VideoPlayer/ScreenTimeClock");
    auto* pie = clock.Find("Pie")->GetComponent<gui::Image>();
    EXPECT_FALSE(clock.activeSelf());
    EXPECT_EQ(Said("NEARLYBREAK"), 0);

    RunFor(3.0);
    ASSERT_TRUE(clock.activeSelf());
    EXPECT_EQ(Said("NEARLYBREAK"), 1);
    EXPECT_TRUE(pie->radialFill);
    EXPECT_NEAR(pie->fillAmount, 1, 0.02);
    Shoot("warning");

    // Three and a half minutes later: a smaller pie, nothing said.
    ScreenTime(preferences(), *platform.dateClock).AddSeconds(210);
    RunFor(1.0);
    EXPECT_NEAR(pie->fillAmount, 88.0 / WARNING_AT, 0.02);
    EXPECT_EQ(Said("NEARLYBREAK"), 1);
    // The last minute: said once more, and only once.
    ScreenTime(preferences(), *platform.dateClock).AddSeconds(30);
    RunFor(2.0);
    EXPECT_EQ(Said("NEARLYBREAK"), 2);
    RunFor(5.0);
    EXPECT_EQ(Said("NEARLYBREAK"), 2);
}

}  // namespace
