/*
 * Forwards lines to spdlog's default logger while one atomic flag, shared by both levels, is on.
 */
#include "platform/services/Log.h"

#include <spdlog/spdlog.h>

#include <atomic>

namespace services::Log {
namespace {
std::atomic<bool> enabled{true};
std::atomic<bool> kept{false};
}  // namespace

void SetEnabled(bool on) { enabled = on || kept; }
void KeepEnabled() {
    kept = true;
    enabled = true;
}
bool IsEnabled() { return enabled; }

void Info(std::string_view line) {
    // The line is passed as an argument, so braces in it are printed as they are.
    if (enabled) spdlog::info("{}", line);
}

void Error(std::string_view line) {
    if (enabled) spdlog::error("{}", line);
}
}  // namespace services::Log
