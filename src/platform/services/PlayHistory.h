// The play history: one row per play of a video (its name, when it started, how many
// seconds of it played), kept on this device for the grown-ups' summary and never sent
// anywhere. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace services {

struct PlayRecord {
    std::string video;
    int64_t startTime = 0;  // Unix seconds
    int64_t seconds = 0;
};

// The seconds played in one slot of time, by the plays that started in it.
struct SlotSeconds {
    int64_t slotStart = 0;  // Unix seconds, a whole number of slots since the epoch
    int64_t seconds = 0;
};

struct PlayCount {
    std::string video;
    int64_t plays = 0;
};

class IPlayHistory {
public:
    virtual ~IPlayHistory() = default;
    virtual void Add(const PlayRecord& play) = 0;
    // The plays that started at or after `from`, oldest first, at most `limit` of them.
    virtual std::vector<PlayRecord> Since(int64_t from, size_t limit) = 0;
    // The seconds played per slot of `slotSeconds` (> 0) by the first `limit` plays that
    // started at or after `from`, each play counted for at most `maxPlaySeconds` and a
    // negative one for nothing; oldest slot first, slots without plays left out. The sums
    // are made where the rows are, so a crowded week costs one row per slot.
    virtual std::vector<SlotSeconds> SecondsPerSlot(int64_t from, int64_t slotSeconds, int64_t maxPlaySeconds,
                                                    size_t limit) = 0;
    // Plays per video, most played first, at most `limit` videos.
    virtual std::vector<PlayCount> Counts(size_t limit) = 0;
    virtual void Clear() = 0;
};

}  // namespace services
