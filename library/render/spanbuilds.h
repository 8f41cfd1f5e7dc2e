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

// A filler for each fill method, without and with column clipping: a build's ten fillers,
// or the entries one build brings (the others null).
class SpanFillerTable
{
public:
    constexpr SpanFiller Get(FillMethod fill, bool clip) const
    {
        return fillers[static_cast<int>(fill)][clip ? 1 : 0];
    }
    // This table with the entry of one fill method replaced.
    constexpr SpanFillerTable With(FillMethod fill, SpanFiller plain, SpanFiller clipped) const
    {
        SpanFillerTable table = *this;
        table.fillers[static_cast<int>(fill)][0] = plain;
        table.fillers[static_cast<int>(fill)][1] = clipped;
        return table;
    }
    // This table with every entry that other has.
    constexpr SpanFillerTable With(const SpanFillerTable &other) const
    {
        SpanFillerTable table = *this;
        for (FillMethod fill : ALL_FILLS)
            if (other.Get(fill, false))
                table = table.With(fill, other.Get(fill, false), other.Get(fill, true));
        return table;
    }

private:
    SpanFiller fillers[FILL_METHODS][2] = {};
};

// The fillers of a build no better than ProcessorSpanBuild().
const SpanFillerTable &SpanFillersOf(int build);

// The fillers of the processor's build.
inline const SpanFillerTable &ActiveSpanFillers()
{
    static const SpanFillerTable &fillers = SpanFillersOf(ProcessorSpanBuild());
    return fillers;
}

// DrawTriangle with the fillers given, and with its small triangles filled through them too
// when direct is false: for tests comparing every way a triangle can be drawn.
void DrawTriangleBy(const SpanFillerTable &fillers, bool direct, VSCREEN *screen, const TriVertex corners[3],
                    unsigned char colour, IMAGE *texture, int intensity, int flags, const SHADETABLE *shadeTable,
                    TriRows *frameRows);
