// The depth-tested and perspective row loops compiled for processors with 256-bit integer vectors.
// depthspans.cpp calls them only when the processor and the system support the instructions.

#include "render/depthspans.h"

#if defined(__SSE2__) && !defined(SPANS_PLAIN)

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#define DEPTH_LOOPS_WIDE 1
#include "render/depthloops.h"

constinit const DepthFillerTable WideDepthFillers = MakeDepthLoops();

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
