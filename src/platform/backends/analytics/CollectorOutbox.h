// The lines still to be forwarded to the collector, kept in memory and mirrored in a
// file so that they survive a restart. Bounded: past the bound the oldest lines go, with
// one log line counting each batch so dropped, and that is the only way a line leaves
// the outbox without being delivered. The file lies below a root folder and is reached
// without following links. Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/Error.h"

namespace backends {

class CollectorOutbox {
public:
    // Loads what an earlier run left in `path`, below `root`.
    CollectorOutbox(std::filesystem::path root, std::filesystem::path path, std::size_t maxLines);

    // Returns the number of lines now waiting.
    std::size_t Push(std::string line);
    std::size_t Size();
    struct Batch {
        std::vector<std::string> lines;
        // Where the batch ends in the outbox's count of every line ever pushed.
        std::uint64_t end = 0;
    };
    // The oldest lines, at most `count`, left in place until Remove().
    Batch Peek(std::size_t count);
    // Drops what is left of a delivered batch. Lines pushed after it stay, even when the
    // bound dropped some of the batch's own lines while it was on its way.
    void Remove(const Batch& delivered);

private:
    // Returns how many went.
    std::size_t DropOldestLocked(std::size_t count);
    void LogDropped(std::size_t count) const;
    void AppendLocked(const std::string& text);
    void RewriteLocked();
    void Report(const services::ErrorOr<>& done);

    const std::filesystem::path _root;
    const std::filesystem::path _path;
    const std::size_t _maxLines;
    std::mutex _mutex;
    std::deque<std::string> _lines;
    // The number of lines pushed before _lines.front(), over the outbox's life.
    std::uint64_t _dropped = 0;
    // Why the file last failed, told once.
    std::string _lastError;
};

}  // namespace backends
