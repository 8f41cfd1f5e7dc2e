// The Gouraud fillers' loops compiled for processors with byte shuffles, where a row of up
// to 32 shade levels of one colour fits in two registers. spans.cpp calls them only when the
// processor has the instructions.

#include <cstdint>
#include <cstring>

#include "render/spanbuilds.h"

#if defined(__SSE2__) && !defined(SPANS_PLAIN)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

#define SPAN_LOOPS_SHUFFLE 1
#include "render/spanloops.h"

void GouraudSpansShuffled(unsigned char *row, int rowInc, int colour, int rows, bool clip)
{
    if (clip)
        FillSpans<FillMethod::Gouraud, true>(row, rowInc, colour, rows);
    else
        FillSpans<FillMethod::Gouraud, false>(row, rowInc, colour, rows);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
