// The depth sort of the draw list: farthest first, equal depths in draw-list order, by
// integer keys made from the depths, dealt into buckets by their place between the smallest
// and the largest key, with insertion for short runs.

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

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

namespace
{

// Up to this many entries are put in order by insertion alone, without the buckets.
constexpr int SMALL_SORT = 32;
// Buckets of the passes within a bucket (their counts on the stack, once a level); the
// first pass has up to DEPTH_SORT_BUCKETS, about one for every four entries.
constexpr unsigned INNER_BUCKETS = 256;

// A stable sort by key, by insertion: quick for short or nearly sorted runs.
void InsertionSort(DEPTHKEY *run, int n)
{
    for (int i = 1; i < n; i++) {
        if (!(run[i - 1].key > run[i].key))
            continue;
        DEPTHKEY entry = run[i];
        int j = i;
        for (; j > 0 && run[j - 1].key > entry.key; j--)
            run[j] = run[j - 1];
        run[j] = entry;
    }
}

// Sorts the n entries of run stably by key, with scratch (room for n) to deal them into;
// returns run or scratch, whichever holds the result. The buckets split the keys' range
// evenly, so they keep the order between them, and each is then sorted the same way on its
// own, or by insertion when it is short. Every level takes at least four bits off the
// range, so there are at most 16 of them. counts has room for 2 x MAX_BUCKETS + 1.
template <unsigned MAX_BUCKETS, unsigned PER_BUCKET>
DEPTHKEY *SortRun(DEPTHKEY *run, DEPTHKEY *scratch, int n, uint32_t *counts)
{
    if (n <= SMALL_SORT) {
        InsertionSort(run, n);
        return run;
    }
    uint64_t lo = run[0].key, hi = lo;
    for (int i = 1; i < n; i++) {
        lo = std::min(lo, run[i].key);
        hi = std::max(hi, run[i].key);
    }
    if (lo == hi)
        return run;
    const unsigned buckets = std::clamp(std::bit_ceil(static_cast<unsigned>(n)) / PER_BUCKET, 16u, MAX_BUCKETS);
    // The smallest shift that brings the range below the number of buckets.
    const int width = std::bit_width(hi - lo), bits = std::countr_zero(buckets);
    const int shift = width > bits ? width - bits : 0;
    const unsigned used = static_cast<unsigned>((hi - lo) >> shift) + 1;
    uint32_t *start = counts, *next = counts + MAX_BUCKETS + 1;
    std::fill(start, start + used + 1, 0u);
    for (int i = 0; i < n; i++)
        start[((run[i].key - lo) >> shift) + 1]++;
    for (unsigned b = 0; b < used; b++)
        start[b + 1] += start[b];
    std::copy(start, start + used, next);
    for (int i = 0; i < n; i++)
        scratch[next[(run[i].key - lo) >> shift]++] = run[i];
    // Crowded buckets on their own; then one pass of insertion puts every entry in order
    // within its bucket, never past it, since all keys of a bucket come before those of the
    // next.
    for (unsigned b = 0; b < used; b++) {
        int first = static_cast<int>(start[b]), count = static_cast<int>(start[b + 1]) - first;
        if (count <= SMALL_SORT)
            continue;
        uint32_t inner[2 * INNER_BUCKETS + 1];
        DEPTHKEY *sorted = SortRun<INNER_BUCKETS, 1>(scratch + first, run + first, count, inner);
        if (sorted != scratch + first)
            std::memcpy(scratch + first, sorted, sizeof(*sorted) * count);
    }
    InsertionSort(scratch, n);
    return scratch;
}

} // namespace

DEPTHKEY *SortDepthKeys(DEPTHKEY *entries, DEPTHKEY *scratch, uint32_t *counts, int n)
{
    return SortRun<DEPTH_SORT_BUCKETS, 4>(entries, scratch, n, counts);
}

void G3DENGINE::SortMesh()
{
    if (numVisible < 2)
        return;
    if (!sortBuffer || !sortCounts) {
        qsort(visibleList, numVisible, sizeof(VISIBLEMESH), CompareEntries);
        return;
    }
    // The order CompareMesh gives, with equal depths in draw-list order as the C library's
    // merging qsort leaves them, in a fraction of its time.
    DEPTHKEY *keyed = sortBuffer;
    for (int i = 0; i < numVisible; i++)
        keyed[i] = {FarthestFirstKey(visibleList[i].mesh->maxZ), static_cast<uint32_t>(i)};
    DEPTHKEY *sorted = SortDepthKeys(keyed, sortBuffer + visibleCapacity, sortCounts, numVisible);
    // Entry i takes the place of entry sorted[i].ref: the cycles of that permutation are
    // followed in place, each place marked done by pointing at itself.
    for (int i = 0; i < numVisible; i++) {
        if (sorted[i].ref == static_cast<uint32_t>(i))
            continue;
        VISIBLEMESH first = visibleList[i];
        int j = i;
        for (;;) {
            int from = static_cast<int>(sorted[j].ref);
            sorted[j].ref = static_cast<uint32_t>(j);
            if (from == i)
                break;
            visibleList[j] = visibleList[from];
            j = from;
        }
        visibleList[j] = first;
    }
}
