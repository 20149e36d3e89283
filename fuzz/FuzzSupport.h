// What the fuzz targets share: a broken promise stops the run as a crash does, so that
// libFuzzer keeps the input; a scratch folder for readers that take a file; and a log
// that stays quiet unless a target wants to read its lines.
#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Log.h"

#define FUZZ_CHECK(condition, promise)                                              \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "broken promise: %s (%s)\n", promise, #condition); \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

namespace fuzz {

namespace fs = std::filesystem;

// A folder of this process's own under $TMPDIR, made on first use and kept for the run.
inline const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "rhymes-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// An empty folder below the scratch folder, emptied again on every call.
inline fs::path FreshFolder(const std::string& name) {
    const fs::path folder = ScratchFolder() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline void WriteFile(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Nothing is printed: a log line per run would cost more than the run.
inline void QuietLog() { services::Log::SetEnabled(false); }

// The log's lines go to a ring only this target reads.
class LogLines {
public:
    LogLines() : _sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        _sink->set_pattern("%v");
        spdlog::default_logger()->sinks().clear();
        spdlog::default_logger()->sinks().push_back(_sink);
        services::Log::SetEnabled(true);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> lines = _sink->last_formatted();
        spdlog::default_logger()->sinks().clear();
        _sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
        _sink->set_pattern("%v");
        spdlog::default_logger()->sinks().push_back(_sink);
        return lines;
    }
    bool Saw(std::string_view text) {
        for (const std::string& line : Take())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _sink;
};

// A plain file name: one segment that names neither the folder itself nor its parent.
inline bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace fuzz
