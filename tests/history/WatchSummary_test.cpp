// The grown-ups' summary against a recorded history in a real SQLite file: minutes per
// local day for the last seven days, the most-watched videos still in the catalogue.
#include "history/WatchSummary.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backends/sqlite/SqlitePlayHistory.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono;

int64_t At(int y, unsigned m, unsigned d, int h, int mi) {
    return (sys_days{year{y} / m / d} + hours{h} + minutes{mi}).time_since_epoch() / seconds(1);
}

class SummaryTest : public ::testing::Test {
protected:
    SummaryTest() {
        if (const char* old = std::getenv("TZ")) _oldZone = old;
        InZone("Europe/Berlin");
    }
    static void InZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~SummaryTest() override {
        if (_oldZone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", _oldZone.c_str(), 1);
        tzset();
    }

    support::TempFolder folder;
    std::unique_ptr<backends::SqlitePlayHistory> plays = backends::SqlitePlayHistory::Open(folder.path());

private:
    std::string _oldZone;
};

TEST_F(SummaryTest, MinutesPerLocalDayAndTheMostWatchedInTheCatalogue) {
    ASSERT_TRUE(plays);
    // Sunday 25 October 2026 has 25 hours in Berlin; "now" is Tuesday 27th, 10:00 local.
    const struct {
        const char* video;
        int64_t start, seconds;
    } recorded[] = {
        {"Twinkle", At(2026, 10, 20, 8, 0), 600},      // Tue 20th, 10:00: eight days ago, left out
        {"Twinkle", At(2026, 10, 20, 22, 30), 120},    // Wed 21st, 00:30 local
        {"Baa Baa", At(2026, 10, 24, 21, 59), 300},    // Sat 24th, 23:59 local
        {"Baa Baa", At(2026, 10, 25, 22, 59), 90},     // Sun 25th, 23:59 local (CET)
        {"Humpty", At(2026, 10, 25, 23, 1), 29},       // Mon 26th, 00:01 local
        {"Removed", At(2026, 10, 27, 7, 0), 600},      // no longer in the catalogue
        {"Twinkle", At(2026, 10, 27, 8, 0), 3 * 60},   // today
        {"Twinkle", At(2026, 10, 27, 8, 30), -50},     // a damaged row counts nothing
        {"Humpty", At(2026, 10, 27, 8, 40), 1000000},  // longer than a day: counted as one
    };
    for (const auto& play : recorded) plays->Add({play.video, play.start, play.seconds});

    const auto now = system_clock::time_point(seconds(At(2026, 10, 27, 9, 0)));
    const history::WatchSummary summary = history::Summarize(*plays, {"Twinkle", "Baa Baa", "Humpty"}, now);
    EXPECT_EQ(summary.days,
              (std::array<int32_t, 7>{20261021, 20261022, 20261023, 20261024, 20261025, 20261026, 20261027}));
    EXPECT_EQ(summary.minutes, (std::array<int, 7>{2, 0, 0, 5, 2, 0, 10 + 3 + 24 * 60}));
    ASSERT_EQ(summary.mostWatched.size(), 3u);
    EXPECT_EQ(summary.mostWatched[0].video, "Twinkle");
    EXPECT_EQ(summary.mostWatched[0].plays, 4);
    EXPECT_EQ(summary.mostWatched[1].video, "Baa Baa");
    EXPECT_EQ(summary.mostWatched[1].plays, 2);
    EXPECT_EQ(summary.mostWatched[2].video, "Humpty");

    plays->Clear();
    const history::WatchSummary cleared = history::Summarize(*plays, {"Twinkle"}, now);
    EXPECT_EQ(cleared.minutes, (std::array<int, 7>{}));
    EXPECT_TRUE(cleared.mostWatched.empty());
}

TEST_F(SummaryTest, AZoneOffByAQuarterHourSplitsItsDaysAtItsOwnMidnight) {
    ASSERT_TRUE(plays);
    InZone("Asia/Kathmandu");                                // UTC+5:45
    plays->Add({"Twinkle", At(2026, 10, 26, 18, 0), 60});    // Mon 26th, 23:45 local
    plays->Add({"Twinkle", At(2026, 10, 26, 18, 14), 120});  // Mon 26th, 23:59 local
    plays->Add({"Twinkle", At(2026, 10, 26, 18, 15), 180});  // Tue 27th, 00:00 local
    const auto now = system_clock::time_point(seconds(At(2026, 10, 27, 6, 0)));
    const history::WatchSummary summary = history::Summarize(*plays, {"Twinkle"}, now);
    EXPECT_EQ(summary.days.back(), 20261027);
    EXPECT_EQ(summary.minutes[5], 3);
    EXPECT_EQ(summary.minutes[6], 3);
}

}  // namespace
