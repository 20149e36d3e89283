// The daily screen-time limit through the real app: a grown-up sets 15 minutes on the
// Grown-ups tab; once today's count reaches it during a video, the video plays to its
// end and the break screen covers the app, also at the next start, until a grown-up
// passes the gate and gives 15 more minutes or changes the limit. The tab also deletes
// one cached video.
#include "E2eTest.h"
#include "SceneQueries.h"
#include "history/LocalDay.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"

namespace e2e {
namespace {

constexpr const char* BREAK = "BreakScreen";
constexpr const char* GROWN_UPS = "Dialogs/SettingsDialog/Panel/GrownUpsPanel";
constexpr const char* GROWN_UPS_COLUMN = "Dialogs/SettingsDialog/Panel/GrownUpsPanel/Scroll/Content";
constexpr const char* CLOCK = "Canvas/VideoPlayer/ScreenTimeClock";

class ScreenTimeTest : public E2eTest {
protected:
    // The count kept from earlier today (and the limit, unless 0), written while the
    // app is not running.
    void SetToday(int seconds, int limit = 0) {
        auto opened = backends::SqlitePreferenceStore::Open(data());
        ASSERT_TRUE(opened) << opened.error().message;
        (*opened)->SetInt("screen_time_day", history::LocalDay(std::chrono::system_clock::now()));
        (*opened)->SetInt("screen_time_seconds", seconds);
        if (limit) (*opened)->SetInt("screen_time_limit", limit);
        (*opened)->Save();
    }

    static bool PlayerOpen(AppSession& app) {
        return Fields(app, PLAYER_SCREEN, "VideoSceneUIManager").value("opened", false);
    }

    static std::string Current(AppSession& app) {
        return Fields(app, "Playlist", "Playlist").value("currentPlayingMedia", "");
    }

    static void Tap(AppSession& app, const std::string& path) {
        ASSERT_TRUE(app.Send("tap " + path).value("ok", false)) << path;
    }

    // The break screen's grown-ups' button, the gate, then the choice labelled `choice`.
    static void ChooseAfterTheGate(AppSession& app, const std::string& choice) {
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(BREAK) + "/GrownUps"));
        ASSERT_NO_FATAL_FAILURE(PassGate(app));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); })) << "no choice after the gate";
        const std::string button = ButtonLabelled(app, GENERIC, choice);
        ASSERT_FALSE(button.empty()) << "no button '" << choice << "'";
        ASSERT_NO_FATAL_FAILURE(Tap(app, button));
    }
};

TEST_F(ScreenTimeTest, AFifteenMinuteLimitEndsOnTheBreakScreenUntilAGrownUpGivesMore) {
    // Twelve-second clips: the limit comes early in the first one, and the rest of it, in
    // real time, is plenty for the grace to be seen on a loaded machine.
    LaunchOptions cdn = ShortClipCdn(temp.path() / "cdn", 3, 12.0);
    cdn.budget = std::chrono::seconds(120);  // a clip plays in real time, slower when loaded
    {
        AppSession app(data(), cdn);
        ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(Download(app, i));
        ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
        ASSERT_NO_FATAL_FAILURE(Tap(app, "Dialogs/SettingsDialog/Panel/GrownUpsTab"));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(GROWN_UPS_COLUMN) + "/Limit15"));
        ASSERT_TRUE(app.Send("waitfor prefs screen_time_limit=15 1").value("ok", false));

        // One video deleted from the tab: only it goes, and its button shows it.
        ASSERT_TRUE(WaitUntil(app, 1, [&] {
            return Fields(app, GROWN_UPS, "GrownUpsPanel").value("cached", Json::array()).size() == 3;
        }));
        ASSERT_TRUE(app.Send("shot " + (temp.path() / "grownups.png").string()).value("ok", false));
        // The list is at the tab's end: a grown-up scrolls down to it.
        ASSERT_TRUE(
            app.Send("drag Dialogs/SettingsDialog/Panel/GrownUpsPanel/Scroll 0 -900").value("ok", false));
        ASSERT_TRUE(app.Send("wait 1").value("ok", false));
        ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(GROWN_UPS_COLUMN) + "/CacheList/CachedVideo[2]/Delete"));
        ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); })) << "no question first";
        ASSERT_NO_FATAL_FAILURE(Tap(app, ButtonLabelled(app, GENERIC, "Delete")));
        EXPECT_TRUE(WaitUntil(app, 2, [&] { return Status(app, 2) == DOWNLOAD; }))
            << "the button still plays";
        EXPECT_EQ(Status(app, 0), PLAY);
        EXPECT_EQ(Status(app, 1), PLAY);
        EXPECT_TRUE(WaitUntil(app, 1, [&] {
            return Fields(app, GROWN_UPS, "GrownUpsPanel").value("cached", Json::array()).size() == 2;
        })) << "the list still shows the deleted video";
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0);
    }

    SetToday(15 * 60 - 1);  // a second left of today's fifteen minutes
    {
        AppSession app(data(), cdn);
        ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
        EXPECT_FALSE(IsActive(app, BREAK));
        ASSERT_NO_FATAL_FAILURE(Tap(app, Button(0)));
        ASSERT_TRUE(WaitUntilRealTime(app, 30, [&] { return PlayerOpen(app); })) << "the player did not open";
        EXPECT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, CLOCK); })) << "no clock in the corner";
        // The video on screen when the limit is reached plays on to its end, and no other.
        // The video plays on the real clock while frames race through simulated time.
        std::string atLimit;
        ASSERT_TRUE(WaitUntilRealTime(app, 120, [&] {
            if (atLimit.empty() &&
                Fields(app, "ScreenTime", "ScreenTimeKeeper").value("phase", "") == "grace")
                atLimit = Current(app);
            return IsActive(app, BREAK);
        })) << "no break at the limit";
        EXPECT_FALSE(atLimit.empty()) << "the break came without the video playing to its end";
        EXPECT_EQ(Current(app), atLimit) << "autoplay went on to the next video after the limit";
        EXPECT_FALSE(PlayerOpen(app)) << "the player stayed open over the break";
        ASSERT_TRUE(app.Send("shot " + (temp.path() / "break.png").string()).value("ok", false));
        const Json prefs = app.Send("prefs");
        EXPECT_GE(prefs.value("screen_time_seconds", 0), 15 * 60);
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0);
    }

    AppSession app(data(), cdn);
    ASSERT_TRUE(app.Send("waitfor BreakScreen 3").value("ok", false)) << "no break screen at the next start";
    // A child tapping around finds no way out.
    ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(BREAK) + "/GrownUps"));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GATE); }));
    ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(GATE) + "/Panel/Close"));
    ASSERT_TRUE(app.Send("wait 1").value("ok", false));
    EXPECT_TRUE(IsActive(app, BREAK)) << "closing the gate dismissed the break";

    ASSERT_NO_FATAL_FAILURE(ChooseAfterTheGate(app, "15 more minutes"));
    EXPECT_TRUE(WaitUntil(app, 2, [&] { return !IsActive(app, BREAK) && !IsActive(app, GENERIC); }))
        << "15 more minutes left the break screen up";
    EXPECT_TRUE(app.Send("waitfor prefs screen_time_extra=15 1").value("ok", false));
}

TEST_F(ScreenTimeTest, ChangingTheLimitAfterTheGateEndsTheBreak) {
    {
        AppSession app(data());
        ASSERT_TRUE(app.Send("wait 1").value("ok", false)) << app.errors();
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0);
    }
    SetToday(40 * 60, 30);
    AppSession app(data());
    ASSERT_TRUE(app.Send("waitfor BreakScreen 3").value("ok", false)) << "no break screen over the limit";
    ASSERT_NO_FATAL_FAILURE(ChooseAfterTheGate(app, "Change limit"));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GROWN_UPS); })) << "not on the Grown-ups tab";
    EXPECT_TRUE(IsActive(app, BREAK)) << "the break ended before a new limit was chosen";
    ASSERT_NO_FATAL_FAILURE(Tap(app, std::string(GROWN_UPS_COLUMN) + "/Limit60"));
    ASSERT_TRUE(app.Send("waitfor prefs screen_time_limit=60 1").value("ok", false));
    EXPECT_TRUE(WaitUntil(app, 2, [&] { return !IsActive(app, BREAK); })) << "a higher limit kept the break";
}

}  // namespace
}  // namespace e2e
