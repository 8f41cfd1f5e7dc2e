// The span fillers' loops compiled for processors with 256-bit integer vectors: the same
// loops as the plain build, in the three-operand instruction forms, with the Gouraud loops
// that look levels up by byte shuffles. spans.cpp calls them only when the processor and
// the system support the instructions.

#include <cstdint>
#include <cstring>

#include "render/rasteriser.h"

#if defined(__SSE2__) && !defined(SPANS_PLAIN)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#define SPAN_LOOPS_SHUFFLE 1
#define SPAN_LOOPS_WIDE 1
#include "render/spanloops.h"

namespace
{

template <Fill F, bool Clip> void Wide(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<F, Clip>(row, rowInc, colour, rows);
}

} // namespace

const SpanFiller WideSpanFillers[8] = {
    Wide<Fill::Gouraud, false>,        Wide<Fill::Gouraud, true>,        Wide<Fill::Texture, false>,
    Wide<Fill::Texture, true>,         Wide<Fill::TextureFlat, false>,   Wide<Fill::TextureFlat, true>,
    Wide<Fill::TextureGouraud, false>, Wide<Fill::TextureGouraud, true>,
};

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
