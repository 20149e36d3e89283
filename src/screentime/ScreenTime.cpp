/*
 * Keeps a day's watched seconds, extra minutes and limit entirely in the preference store, with no
 * copy in the object. Operations that touch the day's count or extra time go through RollDay()
 * first, which compares the stored date with the local one and zeroes yesterday's values.
 * SecondsLeft() then combines limit, extra and count, and LimitReached() is a test on its result.
 */
#include "screentime/ScreenTime.h"

#include <algorithm>
#include <limits>

#include "history/LocalDay.h"
#include "history/StoredValue.h"
#include "platform/services/DateClock.h"
#include "platform/services/PreferenceStore.h"

namespace {

constexpr int32_t MINUTES_IN_DAY = 24 * 60;

bool IsLimitChoice(int32_t minutes) {
    return std::find(ScreenTime::LIMIT_CHOICES.begin(), ScreenTime::LIMIT_CHOICES.end(), minutes) !=
           ScreenTime::LIMIT_CHOICES.end();
}

}  // namespace

int ScreenTime::LimitMinutes() { return history::ReadStoredInt(_store, LIMIT_KEY, 0, IsLimitChoice); }

void ScreenTime::SetLimitMinutes(int minutes) {
    if (!IsLimitChoice(minutes)) return;
    _store.SetInt(LIMIT_KEY, minutes);
    _store.Save();
}

// Example of a clock set back: with the latest count at 10:00 on the 5th, a clock moved to 23:00
// on the 4th is 660 minutes behind, under 1440, so the count stays and only the stored day
// changes. A full 1440 minutes or more behind starts a new count.
void ScreenTime::RollDay() {
    const DateUtils::DateTime now = _clock.UtcNow();
    const int32_t today = history::LocalDay(now);
    const int32_t stored = history::ReadStoredInt(_store, DAY_KEY, 0, history::IsDate);
    if (stored == today) return;
    const int32_t minute = history::LocalMinute(now);
    const int32_t latest = history::ReadStoredInt(_store, LATEST_KEY, 0, [](int32_t m) { return m > 0; });
    // Measured from the latest time counted at, not the last one, so that setting the clock
    // back in steps adds up.
    const bool setBack = stored != 0 && latest > minute && latest - minute < MINUTES_IN_DAY;
    _store.SetInt(DAY_KEY, today);
    // After a set-back LATEST_KEY keeps its old, later value; lowering it here would let several
    // small steps back pass as a new day.
    if (!setBack) {
        _store.SetInt(SECONDS_KEY, 0);
        _store.SetInt(EXTRA_KEY, 0);
        _store.SetInt(LATEST_KEY, minute);
    }
    _store.Save();
}

void ScreenTime::MarkCounted(int32_t minute) {
    const int32_t latest = history::ReadStoredInt(_store, LATEST_KEY, 0, [](int32_t m) { return m > 0; });
    if (minute > latest) _store.SetInt(LATEST_KEY, minute);
}

int ScreenTime::SecondsToday() {
    RollDay();
    return history::ReadStoredInt(_store, SECONDS_KEY, 0, [](int32_t s) { return s >= 0; });
}

void ScreenTime::AddSeconds(int seconds) {
    if (seconds <= 0) return;
    const int now = SecondsToday();
    // The room is taken by subtraction, which cannot overflow because the count is never negative;
    // testing the sum itself could.
    const int room = std::numeric_limits<int32_t>::max() - now;
    // Each write commits on its own, so a kill right after it keeps the time counted.
    _store.SetInt(SECONDS_KEY, now + std::min(seconds, room));
    MarkCounted(history::LocalMinute(_clock.UtcNow()));
}

void ScreenTime::GiveExtraTime() {
    // Rolled first, or extra time given just after midnight would be added to yesterday's and then
    // wiped by the next roll.
    RollDay();
    const int extra = history::ReadStoredInt(_store, EXTRA_KEY, 0,
                                             [](int32_t m) { return m >= 0 && m <= MAX_EXTRA_MINUTES; });
    _store.SetInt(EXTRA_KEY, std::min(extra + EXTRA_MINUTES, MAX_EXTRA_MINUTES));
    _store.Save();
}

std::optional<int> ScreenTime::SecondsLeft() {
    const int limit = LimitMinutes();
    if (limit == 0) return std::nullopt;
    // Must come before the extra minutes are read, since it may start a new day and zero them.
    // With a limit of 30, 15 extra and 2400 seconds used, (30 + 15) * 60 - 2400 leaves 300.
    const int used = SecondsToday();
    const int extra = history::ReadStoredInt(_store, EXTRA_KEY, 0,
                                             [](int32_t m) { return m >= 0 && m <= MAX_EXTRA_MINUTES; });
    const int allowed = (limit + extra) * 60;
    return std::max(0, allowed - used);
}

bool ScreenTime::LimitReached() {
    const std::optional<int> left = SecondsLeft();
    // An empty result means no limit, which is different from 0 seconds left and so never counts
    // as reached.
    return left && *left == 0;
}
