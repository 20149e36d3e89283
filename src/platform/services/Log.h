// The platform log: information and error lines, switched on or off as a whole.
// Safe to call from any thread.
#pragma once

#include <string_view>

namespace services::Log {
void SetEnabled(bool enabled);
bool IsEnabled();
void Info(std::string_view line);
void Error(std::string_view line);
}  // namespace services::Log
