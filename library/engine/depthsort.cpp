// The depth sort of the draw list: farthest first, by a radix sort of integer keys made from
// the depths, with insertion alone for short lists.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/engine.h"

int G3DENGINE::CompareMesh(const VISIBLEMESH *p, const VISIBLEMESH *q)
{
    if (p->mesh->maxZ > q->mesh->maxZ)
        return -1;
    if (p->mesh->maxZ < q->mesh->maxZ)
        return 1;
    return 0;
}

static int CompareEntries(const void *p, const void *q)
{
    return G3DENGINE::CompareMesh(static_cast<const VISIBLEMESH *>(p), static_cast<const VISIBLEMESH *>(q));
}

// The depth as an unsigned key that orders like CompareMesh: the farthest first.
static uint64_t FarthestFirstKey(double z)
{
    z += 0.0; // -0 and +0 compare equal, so they get one key
    uint64_t bits;
    std::memcpy(&bits, &z, sizeof bits);
    const uint64_t sign = uint64_t(1) << 63;
    uint64_t ascending = (bits & sign) ? ~bits : bits | sign;
    return ~ascending;
}

// The depth back from its key (0 for -0, which falls in the same bucket).
static double DepthOfKey(uint64_t key)
{
    const uint64_t sign = uint64_t(1) << 63;
    uint64_t ascending = ~key;
    uint64_t bits = (ascending & sign) ? ascending & ~sign : ~ascending;
    double z;
    std::memcpy(&z, &bits, sizeof z);
    return z;
}

// A stable sort of n keyed entries by key, a byte per pass, between run and scratch; the
// result ends in run. Passes in which every key has the same byte are skipped.
static void RadixSort(G3DENGINE::SORTENTRY *run, G3DENGINE::SORTENTRY *scratch, int n)
{
    uint32_t counts[8][256] = {};
    for (int i = 0; i < n; i++)
        for (int digit = 0; digit < 8; digit++)
            counts[digit][(run[i].key >> (8 * digit)) & 0xFF]++;
    G3DENGINE::SORTENTRY *from = run, *to = scratch;
    for (int digit = 0; digit < 8; digit++) {
        const uint32_t *count = counts[digit];
        int shift = 8 * digit;
        if (count[(from[0].key >> shift) & 0xFF] == static_cast<uint32_t>(n))
            continue;
        uint32_t start[256];
        uint32_t sum = 0;
        for (int b = 0; b < 256; b++) {
            start[b] = sum;
            sum += count[b];
        }
        for (int i = 0; i < n; i++)
            to[start[(from[i].key >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != run)
        std::memcpy(run, from, sizeof(*run) * n);
}

// A stable sort by key, by insertion: quick for short or nearly sorted runs.
static void InsertionSort(G3DENGINE::SORTENTRY *run, int n)
{
    for (int i = 1; i < n; i++) {
        if (!(run[i - 1].key > run[i].key))
            continue;
        G3DENGINE::SORTENTRY entry = run[i];
        int j = i;
        for (; j > 0 && run[j - 1].key > entry.key; j--)
            run[j] = run[j - 1];
        run[j] = entry;
    }
}

// Up to this many entries are put in order by insertion alone, without the buckets.
constexpr int SMALL_SORT = 48;

void G3DENGINE::SortMesh()
{
    if (numVisible < 2)
        return;
    if (!sortBuffer) {
        qsort(visibleList, numVisible, sizeof(VISIBLEMESH), CompareEntries);
        return;
    }
    // The order CompareMesh gives, with equal depths in draw-list order as the C library's
    // merging qsort leaves them, in a fraction of its time: the entries are dealt into
    // buckets by depth, which keeps the order between buckets, and each bucket is then put
    // in order by the exact depth.
    SORTENTRY *keyed = sortBuffer, *dealt = sortBuffer + visibleCapacity;
    double nearest = visibleList[0].mesh->maxZ, farthest = nearest;
    for (int i = 0; i < numVisible; i++) {
        double z = visibleList[i].mesh->maxZ;
        keyed[i] = {FarthestFirstKey(z), visibleList[i]};
        nearest = std::min(nearest, z);
        farthest = std::max(farthest, z);
    }
    if (numVisible <= SMALL_SORT) {
        InsertionSort(keyed, numVisible);
        for (int i = 0; i < numVisible; i++)
            visibleList[i] = keyed[i].entry;
        return;
    }
    // About one bucket an entry, so that a short list does not pay for thousands of them.
    constexpr int MAX_BUCKETS = 4096;
    const int buckets = static_cast<int>(std::clamp(std::bit_ceil(static_cast<unsigned>(numVisible)), 16u,
                                                    static_cast<unsigned>(MAX_BUCKETS)));
    double scale = (buckets - 1) / (farthest - nearest);
    if (!(farthest > nearest) || !std::isfinite(scale)) {
        // All one depth, or a range too narrow to divide.
        if (farthest != nearest) {
            RadixSort(keyed, dealt, numVisible);
            for (int i = 0; i < numVisible; i++)
                visibleList[i] = keyed[i].entry;
        }
        return;
    }
    auto bucketOf = [&](double z) {
        double b = (farthest - z) * scale;
        if (!(b > 0.0))
            return 0;
        return b >= buckets - 1 ? buckets - 1 : static_cast<int>(b);
    };
    uint32_t start[MAX_BUCKETS + 1];
    std::fill(start, start + buckets + 1, 0u);
    for (int i = 0; i < numVisible; i++)
        start[bucketOf(DepthOfKey(keyed[i].key)) + 1]++;
    int largest = 0;
    for (int b = 0; b < buckets; b++) {
        largest = std::max(largest, static_cast<int>(start[b + 1]));
        start[b + 1] += start[b];
    }
    uint32_t next[MAX_BUCKETS];
    std::copy(start, start + buckets, next);
    for (int i = 0; i < numVisible; i++)
        dealt[next[bucketOf(DepthOfKey(keyed[i].key))]++] = keyed[i];
    // Crowded buckets are sorted by radix; then one pass of insertion puts every entry in
    // order within its bucket, never past it, since all keys of a bucket come before those
    // of the next.
    if (largest > 32) {
        for (int b = 0; b < buckets; b++) {
            int first = static_cast<int>(start[b]), n = static_cast<int>(start[b + 1]) - first;
            if (n > 32)
                RadixSort(dealt + first, keyed + first, n);
        }
    }
    InsertionSort(dealt, numVisible);
    for (int i = 0; i < numVisible; i++)
        visibleList[i] = dealt[i].entry;
}
