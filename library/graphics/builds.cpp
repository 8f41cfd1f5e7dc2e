#include "graphics/builds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

int BestBuild()
{
#if defined(__SSE2__) && !defined(SPANS_PLAIN)
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                   __builtin_cpu_supports("bmi2")
               ? BUILD_MASKED
           : __builtin_cpu_supports("avx2")  ? BUILD_WIDE
           : __builtin_cpu_supports("ssse3") ? BUILD_SHUFFLE
                                             : BUILD_PLAIN;
#else
    return BUILD_PLAIN;
#endif
}

const char *const BUILD_NAMES[] = {"plain", "ssse3", "avx2", "avx512"};

} // namespace

int ProcessorBuild()
{
    static const int build = [] {
        const int best = BestBuild();
        const char *asked = std::getenv("GFX_SPAN_BUILD");
        if (!asked || !*asked)
            return best;
        for (int b = BUILD_PLAIN; b <= BUILD_MASKED; b++)
            if (std::strcmp(asked, BUILD_NAMES[b]) == 0) {
                if (b <= best)
                    return b;
                std::fprintf(stderr, "GFX_SPAN_BUILD=%s: this processor runs %s at best\n", asked,
                             BUILD_NAMES[best]);
                return best;
            }
        std::fprintf(stderr, "GFX_SPAN_BUILD=%s: not one of plain, ssse3, avx2, avx512\n", asked);
        return best;
    }();
    return build;
}
