// A uniform random integer source.
#pragma once

namespace services {

class IRandom {
public:
    virtual ~IRandom() = default;
    // A value in [minInclusive, maxExclusive).
    virtual int Range(int minInclusive, int maxExclusive) = 0;
};

}  // namespace services
