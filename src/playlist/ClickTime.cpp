/*
 * Turns an instant into fixed-layout local-time text and back. Writing asks the C library for the
 * local fields and for the UTC offset in force at that instant, while reading uses just the offset
 * in the text, so the reader's own time zone plays no part.
 */
#include "playlist/ClickTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::string FormatClickTime(DateUtils::DateTime time) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Rounds down before 1970 too, so millis stays within 0 to 999: for ms = -1 this gives second
    // -1 and millis 999.
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    const int millis = static_cast<int>(ms - static_cast<long long>(seconds) * 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    const long offset = local.tm_gmtoff;
    const long offsetMinutes = (offset < 0 ? -offset : offset) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d.%03d %c%02ld:%02ld", local.tm_mon + 1,
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, millis,
                  offset < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

std::optional<DateUtils::DateTime> ParseClickTime(const std::string& text) {
    int month, day, year, hour, minute, second, millis, offsetHours, offsetMinutes, consumed = 0;
    char sign;
    // %n adds nothing to the count of 10; it stores how far the scan got, so text after the offset
    // is refused.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d.%3d %c%2d:%2d%n", &month, &day, &year, &hour,
                    &minute, &second, &millis, &sign, &offsetHours, &offsetMinutes, &consumed) != 10 ||
        static_cast<size_t>(consumed) != text.size() || (sign != '+' && sign != '-')) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // Second 60 passes and rolls over into the next minute in the sum below.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60 || offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;
    const auto offset = hours(offsetHours) + minutes(offsetMinutes);
    const auto local =
        sys_days(date) + hours(hour) + minutes(minute) + seconds(second) + milliseconds(millis);
    // The offset is local minus UTC, so 23:59 +01:00 becomes 22:59 UTC.
    return time_point_cast<DateUtils::DateTime::duration>(sign == '-' ? local + offset : local - offset);
}
