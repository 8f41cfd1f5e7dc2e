// The span fillers: the inner loops of the triangle rasteriser. Each fills the rows of one
// trapezoid from SpanParams; the fill method is fixed per filler, so no pixel loop tests it.

#include "render/spanbuilds.h"
#include "render/spanloops.h"

#include "graphics/builds.h"

SpanParamBlock SpanParams;

// ceil(2^63 / d).
static constexpr std::array<uint64_t, RECIPROCAL_LIMIT + 1> MakeReciprocals()
{
    std::array<uint64_t, RECIPROCAL_LIMIT + 1> values{};
    for (int32_t d = 1; d <= RECIPROCAL_LIMIT; d++)
        values[d] = ((uint64_t(1) << 63) + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d);
    return values;
}

constinit const std::array<uint64_t, RECIPROCAL_LIMIT + 1> SpanReciprocals = MakeReciprocals();

namespace
{

template <FillMethod F, bool Clip> void Plain(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<F, Clip>(row, rowInc, colour, rows);
}

// The plain loops of every fill method named.
template <FillMethod... F> constexpr SpanFillerTable PlainTable()
{
    SpanFillerTable table;
    ((table = table.With(F, Plain<F, false>, Plain<F, true>)), ...);
    return table;
}

constexpr SpanFillerTable PlainFillers =
    PlainTable<FillMethod::Flat, FillMethod::Gouraud, FillMethod::Texture, FillMethod::TextureFlat,
               FillMethod::TextureGouraud>();

#if SPANS_SSE2
template <bool Clip> void Shuffled(unsigned char *row, int rowInc, int colour, int rows)
{
    GouraudSpansShuffled(row, rowInc, colour, rows, Clip);
}
#endif

} // namespace

int ProcessorSpanBuild()
{
    return ProcessorBuild();
}

const SpanFillerTable &SpanFillersOf(int build)
{
#if SPANS_SSE2
    // Each build takes the fillers of the one below it that it does not build itself.
    static const SpanFillerTable shuffle =
        PlainFillers.With(FillMethod::Gouraud, Shuffled<false>, Shuffled<true>);
    static const SpanFillerTable wide = PlainFillers.With(WideSpanFillers);
    static const SpanFillerTable masked = wide.With(MaskedSpanFillers);
    switch (build) {
    case SPAN_BUILD_MASKED:
        return masked;
    case SPAN_BUILD_WIDE:
        return wide;
    case SPAN_BUILD_SHUFFLE:
        return shuffle;
    default:
        break;
    }
#else
    (void)build;
#endif
    return PlainFillers;
}

void SpanFlat(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<FillMethod::Flat, false>(row, rowInc, colour, rows);
}

void SpanFlatClip(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<FillMethod::Flat, true>(row, rowInc, colour, rows);
}

void SpanGouraud(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers().Get(FillMethod::Gouraud, false)(row, rowInc, colour, rows);
}

void SpanGouraudClip(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers().Get(FillMethod::Gouraud, true)(row, rowInc, colour, rows);
}

void SpanTexture(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers().Get(FillMethod::Texture, false)(row, rowInc, colour, rows);
}

void SpanTextureClip(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers().Get(FillMethod::Texture, true)(row, rowInc, colour, rows);
}

void SpanTextureFlat(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers().Get(FillMethod::TextureFlat, false)(row, rowInc, colour, rows);
}

void SpanTextureFlatClip(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers().Get(FillMethod::TextureFlat, true)(row, rowInc, colour, rows);
}

void SpanTextureGouraud(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers().Get(FillMethod::TextureGouraud, false)(row, rowInc, colour, rows);
}

void SpanTextureGouraudClip(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers().Get(FillMethod::TextureGouraud, true)(row, rowInc, colour, rows);
}
