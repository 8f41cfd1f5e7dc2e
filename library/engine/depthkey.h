#pragma once
// The depth sort's entries: a triangle's largest depth as an integer that orders like it,
// the farthest first, and the number of the triangle it belongs to.

#include <cstdint>
#include <cstring>

struct DEPTHKEY {
    uint64_t key;
    uint32_t ref;
};

// The depth as an unsigned key that orders like G3DENGINE::CompareMesh: the farthest first.
inline uint64_t FarthestFirstKey(double z)
{
    z += 0.0; // -0 and +0 compare equal, so they get one key
    uint64_t bits;
    std::memcpy(&bits, &z, sizeof bits);
    const uint64_t sign = uint64_t(1) << 63;
    uint64_t ascending = (bits & sign) ? ~bits : bits | sign;
    return ~ascending;
}

// Puts the n entries in order of key, equal keys in the order they come in, with scratch
// (room for n entries) and counts (room for DEPTH_SORT_COUNTS) to work in; returns entries
// or scratch, whichever holds the result.
constexpr unsigned DEPTH_SORT_BUCKETS = 65536;
constexpr unsigned DEPTH_SORT_COUNTS = 2 * DEPTH_SORT_BUCKETS + 1;
DEPTHKEY *SortDepthKeys(DEPTHKEY *entries, DEPTHKEY *scratch, uint32_t *counts, int n);
