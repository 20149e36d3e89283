// Uniform random integers from a Mersenne Twister seeded once from the system's
// random device. Main thread only.
#pragma once

#include <random>

#include "platform/services/Random.h"

namespace backends {

class MtRandom : public services::IRandom {
public:
    MtRandom() : _engine(std::random_device{}()) {}
    // An empty range gives its lower bound.
    int Range(int minInclusive, int maxExclusive) override {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(_engine);
    }

private:
    std::mt19937 _engine;
};

}  // namespace backends
