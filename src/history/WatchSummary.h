// What the grown-ups' page shows of the play history: the minutes watched on each of
// the last seven local days, and the most-watched videos with their play counts. Plays
// of a video that is no longer in the catalogue are counted in the minutes but not
// listed by name. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/services/PlayHistory.h"
#include "settings/DateUtils.h"

namespace history {

struct WatchSummary {
    static constexpr int DAYS = 7;
    static constexpr size_t MOST_WATCHED = 3;

    std::array<int32_t, DAYS> days{};  // yyyymmdd, oldest first; the last is today
    std::array<int, DAYS> minutes{};
    std::vector<services::PlayCount> mostWatched;
};

WatchSummary Summarize(services::IPlayHistory& plays, const std::set<std::string>& catalogue,
                       DateUtils::DateTime now);

}  // namespace history
