#include "history/WatchSummary.h"

#include <algorithm>

#include "history/LocalDay.h"

namespace history {

namespace {

// More rows than a week of play can hold; the bound keeps a damaged file from costing more.
constexpr size_t MAX_ROWS = 100000;
constexpr size_t MAX_VIDEOS = 1000;
// Every time zone's offset from UTC, and every change of it, falls on a quarter hour: the
// plays of one quarter hour all start on the same local day.
constexpr int64_t SLOT_SECONDS = 15 * 60;
// A single play longer than a day is a damaged row.
constexpr int64_t MAX_PLAY_SECONDS = 24 * 60 * 60;

}  // namespace

WatchSummary Summarize(services::IPlayHistory& plays, const std::set<std::string>& catalogue,
                       DateUtils::DateTime now) {
    WatchSummary summary;
    const int32_t today = LocalDay(now);
    for (int i = 0; i < WatchSummary::DAYS; ++i)
        summary.days[i] = DaysBefore(today, WatchSummary::DAYS - 1 - i);

    std::array<int64_t, WatchSummary::DAYS> seconds{};
    // Eight whole days back covers the seven calendar days whatever their lengths.
    const int64_t from =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() - 8 * 24 * 60 * 60;
    for (const services::SlotSeconds& slot :
         plays.SecondsPerSlot(from, SLOT_SECONDS, MAX_PLAY_SECONDS, MAX_ROWS)) {
        const int32_t day = LocalDay(DateUtils::DateTime(std::chrono::seconds(slot.slotStart)));
        const auto at = std::find(summary.days.begin(), summary.days.end(), day);
        if (at != summary.days.end()) seconds[at - summary.days.begin()] += slot.seconds;
    }
    for (int i = 0; i < WatchSummary::DAYS; ++i)
        summary.minutes[i] = static_cast<int>((seconds[i] + 30) / 60);

    for (services::PlayCount& count : plays.Counts(MAX_VIDEOS)) {
        if (summary.mostWatched.size() == WatchSummary::MOST_WATCHED) break;
        if (catalogue.contains(count.video)) summary.mostWatched.push_back(std::move(count));
    }
    return summary;
}

}  // namespace history
