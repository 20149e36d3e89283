// The platform log: information and error lines, switched on or off as a whole. A line
// is cut to MAX_LINE_BYTES with its time and level, so text from outside cannot flood the
// log however long it is. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace services::Log {
constexpr std::size_t MAX_LINE_BYTES = 4096;
// `line` itself when it fits the bound with room for the time and level the log adds,
// else its start, cut on a UTF-8 character boundary, and how many bytes were cut.
std::string Bounded(std::string_view line);

void SetEnabled(bool enabled);
// Keeps the log on for the rest of the run: later SetEnabled(false) calls are ignored.
// The command line's --verbose uses it, since the app switches the log off at start.
void KeepEnabled();
bool IsEnabled();
void Info(std::string_view line);
void Error(std::string_view line);
}  // namespace services::Log
