/*
 * Draws repeatable numbers by cycling through a given list; an empty list or range yields the
 * lower bound.
 */
#include "support/FixedRandom.h"

namespace support {

int FixedRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive || _values.empty()) return minInclusive;
    int value = _values[_next++ % _values.size()];
    int span = maxExclusive - minInclusive;
    // The second modulo lifts negative remainders: 3 in the range 5 to 7 gives -2, then 1, so 6.
    int offset = ((value - minInclusive) % span + span) % span;
    return minInclusive + offset;
}

}  // namespace support
