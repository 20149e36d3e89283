/*
 * Turns a moment into the process's local date or wall-clock minute, and does calendar sums on
 * dates packed as yyyymmdd integers. Both conversions go through Local(), and Date() unpacks a
 * number for DaysBefore() and IsDate().
 */
#include "history/LocalDay.h"

#include <ctime>

namespace history {

namespace {

// No range check: 20240307 gives 2024, 307 % 100 = 7 and 20240307 / 100 % 100 = 3, but 20240230
// unpacks too, as a date whose ok() is false.
std::chrono::year_month_day Date(int32_t day) {
    using namespace std::chrono;
    return {year(day / 10000), month(static_cast<unsigned>(day / 100 % 100)),
            std::chrono::day(static_cast<unsigned>(day % 100))};
}

std::tm Local(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace

int32_t LocalDay(std::chrono::system_clock::time_point time) {
    const std::tm local = Local(time);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int32_t LocalMinute(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const std::tm local = Local(time);
    // The local fields are counted as if they were UTC, so a daylight-saving shift shows up as a
    // jump of the result.
    const sys_days date{year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday};
    return static_cast<int32_t>(duration_cast<minutes>(date.time_since_epoch()).count() + local.tm_hour * 60 +
                                local.tm_min);
}

int32_t DaysBefore(int32_t day, int days) {
    using namespace std::chrono;
    // Calendar arithmetic: a day of 23 or 25 hours is still one day.
    const year_month_day date{sys_days(Date(day)) - std::chrono::days(days)};
    return static_cast<int>(date.year()) * 10000 +
           static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(date.day()));
}

bool IsDate(int32_t day) { return day > 0 && Date(day).ok(); }

}  // namespace history
