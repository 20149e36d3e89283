// Captures the platform log's lines (both levels) while it lives, for tests that check
// what was written. Switches the log on, and back to its previous state when it goes.
#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/Log.h"

namespace support {

class LogCapture {
public:
    LogCapture()
        : _sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)),
          _wasEnabled(services::Log::IsEnabled()) {
        _sink->set_pattern("%v");
        spdlog::default_logger()->sinks().push_back(_sink);
        services::Log::SetEnabled(true);
    }
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        std::erase(sinks, _sink);
        services::Log::SetEnabled(_wasEnabled);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::vector<std::string> out = _sink->last_formatted();
        for (std::string& line : out)
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return out;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _sink;
    bool _wasEnabled;
};

}  // namespace support
