// The lines still to be forwarded to the collector, kept in memory and mirrored in a
// file so that they survive a restart. Bounded: past the bound the oldest lines go.
// Safe from any thread.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace backends {

class CollectorOutbox {
public:
    // Loads what an earlier run left in `path`.
    CollectorOutbox(std::filesystem::path path, std::size_t maxLines);

    // Returns the number of lines now waiting.
    std::size_t Push(std::string line);
    std::size_t Size();
    // The oldest lines, at most `count`, left in place until Remove().
    std::vector<std::string> Peek(std::size_t count);
    // Drops the `count` oldest lines (the ones a delivered Peek returned).
    void Remove(std::size_t count);

private:
    void RewriteLocked();

    const std::filesystem::path _path;
    const std::size_t _maxLines;
    std::mutex _mutex;
    std::deque<std::string> _lines;
};

}  // namespace backends
