#include "platform/backends/analytics/InstallId.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/FolderBelow.h"
#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t ID_DIGITS = 32;
// Far more than an id and its line end; a larger file is not one of ours.
constexpr std::size_t MAX_STORED_BYTES = 4096;

bool IsId(const std::string& text) {
    return text.size() == ID_DIGITS && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

std::string RandomId() {
    // random_device reads the kernel's source on Linux; a default engine seeded from it
    // would be guessable from a few ids.
    thread_local std::random_device source;
    std::string id;
    char digits[9];
    for (int word = 0; word < 4; ++word) {
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
        id += digits;
    }
    return id;
}

std::string LoadInstallId(const fs::path& root, const fs::path& file) {
    const auto read = services::FolderBelow::ReadFile(root, file, MAX_STORED_BYTES);
    if (!read) services::Log::Error("analytics install id: " + read.error().message);
    const std::string stored = read.value_or(std::nullopt).value_or("");
    const std::string firstLine = stored.substr(0, stored.find('\n'));
    if (IsId(firstLine)) return firstLine;
    const std::string id = RandomId();
    // Kept for this run even when it cannot be stored; the next start then makes another.
    if (const auto written = AtomicFileWriter::Write(root, file, id + "\n"); !written)
        services::Log::Error("analytics install id: " + written.error().message);
    return id;
}

void ForgetInstallId(const fs::path& root, const fs::path& file) {
    if (const auto removed = services::FolderBelow::RemoveFile(root, file); !removed)
        services::Log::Error("analytics install id: " + removed.error().message);
}
}  // namespace backends
