#pragma once
// The builds of the span fillers' loops, each for a wider instruction set than the one
// before: the public fillers and DrawTriMesh use the best one the processor runs.

#include "graphics/builds.h"
#include "render/rasteriser.h"

enum SpanBuild : int {
    SPAN_BUILD_PLAIN = BUILD_PLAIN,     // the base instruction set
    SPAN_BUILD_SHUFFLE = BUILD_SHUFFLE, // byte shuffles for the Gouraud loops
    SPAN_BUILD_WIDE = BUILD_WIDE,       // 256-bit vectors for the Gouraud and textured loops
    SPAN_BUILD_MASKED = BUILD_MASKED,   // 512-bit byte permutes and masked stores for the Gouraud
                                        // loops, and the Gouraud texture loops in that set
};

// The build of the library's inner loops the processor runs (graphics/builds.h).
int ProcessorSpanBuild();

// The ten fillers of a build no better than ProcessorSpanBuild(), by fill method (flat,
// Gouraud, texture, flat-shaded texture, Gouraud texture) x 2 + clipping.
const SpanFiller *SpanFillersOf(int build);

// The fillers of the processor's build.
inline const SpanFiller *ActiveSpanFillers()
{
    static const SpanFiller *const fillers = SpanFillersOf(ProcessorSpanBuild());
    return fillers;
}
