// The time of the last tap on a media button, as the preference "main_activity_start_time"
// stores it: local date and time with milliseconds and the UTC offset,
// "12/31/2026 23:59:58.125 +01:00", so that reading it back gives the same instant even
// across a daylight-saving change. Writing and reading live here together.
#pragma once

#include <optional>
#include <string>

#include "settings/DateUtils.h"

std::string FormatClickTime(DateUtils::DateTime time);
// nullopt for text that is not exactly in that form or names no real date and time.
std::optional<DateUtils::DateTime> ParseClickTime(const std::string& text);
