// The Gouraud fillers' loops compiled for processors with 512-bit vectors, byte permutes
// and masked byte stores, where a row of up to 64 shade levels of one colour fits in one
// register and a run's last pixels are stored without a copy of their own; and the Gouraud
// texture's, which in this build gain from working each row's run out a row ahead.
// spans.cpp calls them only when the processor and the system support the instructions.

#include <cstdint>
#include <cstring>

#include "render/spanbuilds.h"

#if defined(__SSE2__) && !defined(SPANS_PLAIN)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi2,avx512f,avx512bw,avx512vl,avx512vbmi"))),      \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi2,avx512f,avx512bw,avx512vl,avx512vbmi")
#endif

#define SPAN_LOOPS_SHUFFLE 1
#define SPAN_LOOPS_WIDE 1
#define SPAN_LOOPS_MASKED 1
#include "render/spanloops.h"

namespace
{

template <FillMethod F, bool Clip> void Masked(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<F, Clip>(row, rowInc, colour, rows);
}

} // namespace

constinit const SpanFillerTable MaskedSpanFillers =
    SpanFillerTable()
        .With(FillMethod::Gouraud, Masked<FillMethod::Gouraud, false>, Masked<FillMethod::Gouraud, true>)
        .With(FillMethod::TextureGouraud, Masked<FillMethod::TextureGouraud, false>,
              Masked<FillMethod::TextureGouraud, true>);

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
