/*
 * Keeps a queue of undelivered lines in memory and a copy of it in a file, both oldest first.
 * Push() normally appends one line to the file, while dropping or removing lines rewrites it
 * whole. The sender takes a copy with Peek() and calls Remove() once it is done with it, without
 * holding the lock in between. Positions in the running count _dropped keep the two calls in step
 * when lines are dropped meanwhile.
 */
#include "platform/backends/analytics/CollectorOutbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/FolderBelow.h"
#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

CollectorOutbox::CollectorOutbox(fs::path root, fs::path path, std::size_t maxLines)
    : _root(std::move(root)), _path(std::move(path)), _maxLines(std::max<std::size_t>(1, maxLines)) {
    AtomicFileWriter::RemoveStrayTemporariesOf(_root, _path);
    // A read error and an absent file both end as an empty list; only the error is logged.
    const auto stored = services::FolderBelow::ReadFile(_root, _path);
    if (!stored) services::Log::Error("analytics outbox: " + stored.error().message);
    std::istringstream in(stored.value_or(std::nullopt).value_or(""));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) _lines.push_back(std::move(line));
    if (_lines.size() > _maxLines) {
        LogDropped(DropOldestLocked(_lines.size() - _maxLines));
        RewriteLocked();
    }
}

// Entries are separated by line breaks in the file, so `line` must not contain one, or it would
// load as several.
std::size_t CollectorOutbox::Push(std::string line) {
    std::lock_guard lock(_mutex);
    // With a bound of 5000, the push that finds it full drops 500 and leaves 4501 lines; the next
    // 499 pushes only append.
    if (_lines.size() >= _maxLines) {
        // Drop a tenth at once so that a long time offline rewrites the file rarely.
        LogDropped(DropOldestLocked(std::max<std::size_t>(1, _maxLines / 10)));
        _lines.push_back(std::move(line));
        RewriteLocked();
        return _lines.size();
    }
    // Must come before the move below, which empties `line`.
    AppendLocked(line + '\n');
    _lines.push_back(std::move(line));
    return _lines.size();
}

std::size_t CollectorOutbox::Size() {
    std::lock_guard lock(_mutex);
    return _lines.size();
}

CollectorOutbox::Batch CollectorOutbox::Peek(std::size_t count) {
    std::lock_guard lock(_mutex);
    count = std::min(count, _lines.size());
    return {{_lines.begin(), _lines.begin() + static_cast<long>(count)}, _dropped + count};
}

void CollectorOutbox::Remove(const Batch& delivered) {
    std::lock_guard lock(_mutex);
    if (delivered.end <= _dropped) return;  // the bound took the whole batch already
    // If a batch of 3 was taken at _dropped = 5, its end is 8. Should the bound drop 2 lines
    // meanwhile, _dropped is 7 and only 8 - 7 = 1 line is left to remove.
    DropOldestLocked(static_cast<std::size_t>(delivered.end - _dropped));
    RewriteLocked();
}

// Changes memory only; the caller rewrites the file afterwards.
std::size_t CollectorOutbox::DropOldestLocked(std::size_t count) {
    count = std::min(count, _lines.size());
    _lines.erase(_lines.begin(), _lines.begin() + static_cast<long>(count));
    _dropped += count;
    return count;
}

void CollectorOutbox::LogDropped(std::size_t count) const {
    services::Log::Error("analytics outbox full (" + std::to_string(_maxLines) +
                         " lines): " + std::to_string(count) + " undelivered lines dropped");
}

// A line that fails to reach the file is still in _lines, so the next successful rewrite stores it
// if it is still waiting.
void CollectorOutbox::AppendLocked(const std::string& text) {
    const auto folder = services::FolderBelow::Open(_root, _path.parent_path(), true);
    if (!folder) return Report(services::Fail(folder.error()));
    const auto fd = folder->OpenFile(_path.filename().string(), O_WRONLY | O_APPEND | O_CREAT);
    if (!fd) return Report(services::Fail(fd.error()));
    services::ErrorOr<> appended;
    if (::write(*fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        appended = services::Fail(services::Error::FromErrno("Could not append to " + _path.string(), errno));
    ::close(*fd);
    Report(appended);
}

// Replaced whole, so a crash leaves the old or the new list.
void CollectorOutbox::RewriteLocked() {
    std::string text;
    for (const auto& line : _lines) text += line + '\n';
    Report(AtomicFileWriter::Write(_root, _path, text));
}

// The lines stay in memory either way; the same reason is told once.
void CollectorOutbox::Report(const services::ErrorOr<>& done) {
    const std::string error = done ? "" : done.error().message;
    if (!error.empty() && error != _lastError) services::Log::Error("analytics outbox: " + error);
    // A success stores the empty text here, so the same failure is logged again if it returns
    // after a recovery.
    _lastError = error;
}

}  // namespace backends
