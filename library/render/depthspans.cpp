// The plain build of the depth-tested and perspective row loops, and the choice of build.

#include "render/depthloops.h"

#include "graphics/builds.h"

constinit const DepthFillerTable PlainDepthFillers = MakeDepthLoops();

const DepthFillerTable &ActiveDepthFillers()
{
#if defined(__SSE2__) && !defined(SPANS_PLAIN)
    static const DepthFillerTable &fillers = ProcessorBuild() == BUILD_MASKED  ? MaskedDepthFillers
                                             : ProcessorBuild() == BUILD_WIDE  ? WideDepthFillers
                                             : ProcessorBuild() == BUILD_SHUFFLE ? ShuffleDepthFillers
                                                                                 : PlainDepthFillers;
    return fillers;
#else
    return PlainDepthFillers;
#endif
}
