// The local calendar date of a moment as yyyymmdd, in the process's time zone: the unit
// the screen-time count and the watch summary go by.
#pragma once

#include <chrono>
#include <cstdint>

namespace history {

int32_t LocalDay(std::chrono::system_clock::time_point time);
// The local wall-clock time of a moment, in whole minutes since 1970-01-01 00:00 of the
// calendar: it moves back when the clock or the time zone does.
int32_t LocalMinute(std::chrono::system_clock::time_point time);
// The date `days` calendar days before the yyyymmdd date `day`.
int32_t DaysBefore(int32_t day, int days);
// Whether `day` is a yyyymmdd calendar date.
bool IsDate(int32_t day);

}  // namespace history
