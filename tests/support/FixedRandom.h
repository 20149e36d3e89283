// A random source that returns a fixed sequence, cycling; each value is brought into
// the requested range by wrapping.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/services/Random.h"

namespace support {

class FixedRandom : public services::IRandom {
public:
    explicit FixedRandom(std::vector<int> values) : _values(std::move(values)) {}
    int Range(int minInclusive, int maxExclusive) override;
    // How many values were drawn.
    std::size_t draws() const { return _next; }

private:
    std::vector<int> _values;
    std::size_t _next = 0;
};

}  // namespace support
