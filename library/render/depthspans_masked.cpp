// The depth-tested and perspective row loops compiled for processors with 512-bit vectors and masked stores.
// depthspans.cpp calls them only when the processor and the system support the instructions.

#include "render/depthspans.h"

#if defined(__SSE2__) && !defined(SPANS_PLAIN)

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi2,avx512f,avx512bw,avx512vl,avx512vbmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi2,avx512f,avx512bw,avx512vl,avx512vbmi")
#endif

#if !defined(__clang__)
// GCC 12 takes the undefined upper lanes its 512-bit intrinsics start from for unset values.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
// The loops' helpers that pass 512-bit vectors have internal linkage: no other code calls
// them, so the calling convention's note about such vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#define DEPTH_LOOPS_MASKED 1
#include "render/depthloops.h"

constinit const DepthFillerTable MaskedDepthFillers = MakeDepthLoops();

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
