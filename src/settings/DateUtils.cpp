#include "settings/DateUtils.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>

#include "platform/services/PreferenceStore.h"

using namespace std::chrono;

void DateUtils::SaveDateTime(services::IPreferenceStore& store, const std::string& prefix, DateTime time) {
    auto seconds = floor<std::chrono::seconds>(time);
    auto day = floor<days>(seconds);
    year_month_day date{day};
    hh_mm_ss clock{seconds - day};
    store.SetInt(prefix + "year", static_cast<int>(date.year()));
    store.SetInt(prefix + "month", static_cast<int>(static_cast<unsigned>(date.month())));
    store.SetInt(prefix + "day", static_cast<int>(static_cast<unsigned>(date.day())));
    store.SetInt(prefix + "hour", static_cast<int>(clock.hours().count()));
    store.SetInt(prefix + "minute", static_cast<int>(clock.minutes().count()));
    store.SetInt(prefix + "second", static_cast<int>(clock.seconds().count()));
    store.Save();
}

namespace {

// The stored moment in whole seconds, which holds any year from 1 to 9999; empty when
// the six values are not a valid date and time.
std::optional<sys_seconds> StoredSeconds(services::IPreferenceStore& store, const std::string& prefix) {
    int y = store.GetInt(prefix + "year");
    int mo = store.GetInt(prefix + "month");
    int d = store.GetInt(prefix + "day");
    int h = store.GetInt(prefix + "hour");
    int mi = store.GetInt(prefix + "minute");
    int s = store.GetInt(prefix + "second");
    bool inRange = y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h <= 23 &&
                   mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
    if (!inRange) return std::nullopt;
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) return std::nullopt;  // 31 April, 29 February of a common year
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

}  // namespace

DateUtils::DateTime DateUtils::GetDateTime(services::IPreferenceStore& store, const std::string& prefix,
                                           DateTime now) {
    auto stored = StoredSeconds(store, prefix);
    if (!stored) return now;
    // DateTime counts nanoseconds and so spans only about 1678 to 2262; farther dates read
    // as its nearest end.
    const sys_seconds earliest = ceil<seconds>(DateTime::min()), latest = floor<seconds>(DateTime::max());
    return DateTime(std::clamp(*stored, earliest, latest));
}

int DateUtils::DifferenceInTimeFromNow_SEC(services::IPreferenceStore& store, const std::string& prefix,
                                           DateTime now) {
    auto stored = StoredSeconds(store, prefix);
    if (!stored) return 0;
    // Counted in seconds, so that centuries apart cannot overflow; truncated toward zero.
    const sys_seconds nowSeconds = floor<seconds>(now);
    auto difference = (nowSeconds - *stored).count();
    if (difference < 0 && now > DateTime(nowSeconds)) ++difference;
    // Years apart would not fit; the far ends of the range say the same thing.
    if (difference > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (difference < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

std::string DateUtils::LocalText(DateTime time) {
    std::time_t seconds = system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}
