// The depth-tested and perspective row loops compiled for processors with byte shuffles.
// depthspans.cpp calls them only when the processor and the system support the instructions.

#include "render/depthspans.h"

#if defined(__SSE2__) && !defined(SPANS_PLAIN)

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

#include "render/depthloops.h"

constinit const DepthFillerTable ShuffleDepthFillers = MakeDepthLoops();

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
