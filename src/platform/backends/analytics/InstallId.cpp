#include "platform/backends/analytics/InstallId.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t ID_DIGITS = 32;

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

std::string LoadInstallId(const fs::path& file) {
    std::string stored;
    if (std::ifstream in(file); in) std::getline(in, stored);
    if (IsId(stored)) return stored;
    const std::string id = RandomId();
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // Kept for this run even when it cannot be stored; the next start then makes another.
    if (const std::string failure = AtomicFileWriter::Write(file, id + "\n"); !failure.empty())
        services::Log::Error("analytics install id: " + failure);
    return id;
}

void ForgetInstallId(const fs::path& file) {
    std::error_code error;
    fs::remove(file, error);
}

}  // namespace backends
