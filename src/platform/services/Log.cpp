#include "platform/services/Log.h"

#include <spdlog/spdlog.h>

#include <atomic>

namespace services::Log {
namespace {
std::atomic<bool> enabled{true};
std::atomic<bool> kept{false};
// The time, the logger's name and the level in front of every line.
constexpr std::size_t PREFIX_BYTES = 128;
}  // namespace

std::string Bounded(std::string_view line) {
    constexpr std::size_t MAX_TEXT = MAX_LINE_BYTES - PREFIX_BYTES;
    if (line.size() <= MAX_TEXT) return std::string(line);
    const std::string note = "\u2026 (" + std::to_string(line.size()) + " bytes, cut)";
    std::size_t keep = MAX_TEXT - note.size();
    // A continuation byte (10xxxxxx) would leave half a character.
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xc0) == 0x80) --keep;
    return std::string(line.substr(0, keep)) + note;
}

void SetEnabled(bool on) { enabled = on || kept; }
void KeepEnabled() {
    kept = true;
    enabled = true;
}
bool IsEnabled() { return enabled; }

void Info(std::string_view line) {
    if (enabled) spdlog::info("{}", Bounded(line));
}

void Error(std::string_view line) {
    if (enabled) spdlog::error("{}", Bounded(line));
}
}  // namespace services::Log
