// The platform log: information and error lines, switched on or off as a whole.
// Safe to call from any thread.
#pragma once

#include <string_view>

namespace services::Log {
void SetEnabled(bool enabled);
// Keeps the log on for the rest of the run: later SetEnabled(false) calls are ignored.
// The command line's --verbose uses it, since the app switches the log off at start.
void KeepEnabled();
bool IsEnabled();
void Info(std::string_view line);
void Error(std::string_view line);
}  // namespace services::Log
