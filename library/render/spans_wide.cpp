// The span fillers' loops compiled for processors with 256-bit integer vectors: the same
// loops as the plain build, in the three-operand instruction forms, with the Gouraud loops
// that look levels up by byte shuffles. spans.cpp calls them only when the processor and
// the system support the instructions.

#include <cstdint>
#include <cstring>

#include "render/spanbuilds.h"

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

template <FillMethod F, bool Clip> void Wide(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<F, Clip>(row, rowInc, colour, rows);
}

} // namespace

constinit const SpanFillerTable WideSpanFillers =
    SpanFillerTable()
        .With(FillMethod::Gouraud, Wide<FillMethod::Gouraud, false>, Wide<FillMethod::Gouraud, true>)
        .With(FillMethod::Texture, Wide<FillMethod::Texture, false>, Wide<FillMethod::Texture, true>)
        .With(FillMethod::TextureFlat, Wide<FillMethod::TextureFlat, false>,
              Wide<FillMethod::TextureFlat, true>)
        .With(FillMethod::TextureGouraud, Wide<FillMethod::TextureGouraud, false>,
              Wide<FillMethod::TextureGouraud, true>);

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
