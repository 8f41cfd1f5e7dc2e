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

template <Fill F, bool Clip> void Plain(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<F, Clip>(row, rowInc, colour, rows);
}

constexpr SpanFiller PlainFillers[10] = {
    Plain<Fill::Flat, false>,          Plain<Fill::Flat, true>,        Plain<Fill::Gouraud, false>,
    Plain<Fill::Gouraud, true>,        Plain<Fill::Texture, false>,    Plain<Fill::Texture, true>,
    Plain<Fill::TextureFlat, false>,   Plain<Fill::TextureFlat, true>, Plain<Fill::TextureGouraud, false>,
    Plain<Fill::TextureGouraud, true>,
};

#if SPANS_SSE2
template <bool Clip> void Shuffled(unsigned char *row, int rowInc, int colour, int rows)
{
    GouraudSpansShuffled(row, rowInc, colour, rows, Clip);
}

const SpanFiller ShuffleFillers[10] = {
    PlainFillers[0], PlainFillers[1], Shuffled<false>, Shuffled<true>,  PlainFillers[4],
    PlainFillers[5], PlainFillers[6], PlainFillers[7], PlainFillers[8], PlainFillers[9],
};

const SpanFiller WideFillers[10] = {
    PlainFillers[0],    PlainFillers[1],    WideSpanFillers[0], WideSpanFillers[1], WideSpanFillers[2],
    WideSpanFillers[3], WideSpanFillers[4], WideSpanFillers[5], WideSpanFillers[6], WideSpanFillers[7],
};

const SpanFiller MaskedFillers[10] = {
    PlainFillers[0],    PlainFillers[1],    MaskedSpanFillers[0], MaskedSpanFillers[1], WideSpanFillers[2],
    WideSpanFillers[3], WideSpanFillers[4], WideSpanFillers[5],   MaskedSpanFillers[2], MaskedSpanFillers[3],
};
#endif

} // namespace

int ProcessorSpanBuild()
{
    return ProcessorBuild();
}

const SpanFiller *SpanFillersOf(int build)
{
#if SPANS_SSE2
    switch (build) {
    case SPAN_BUILD_MASKED:
        return MaskedFillers;
    case SPAN_BUILD_WIDE:
        return WideFillers;
    case SPAN_BUILD_SHUFFLE:
        return ShuffleFillers;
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
    FillSpans<Fill::Flat, false>(row, rowInc, colour, rows);
}

void SpanFlatClip(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::Flat, true>(row, rowInc, colour, rows);
}

void SpanGouraud(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers()[2](row, rowInc, colour, rows);
}

void SpanGouraudClip(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers()[3](row, rowInc, colour, rows);
}

void SpanTexture(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers()[4](row, rowInc, colour, rows);
}

void SpanTextureClip(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers()[5](row, rowInc, colour, rows);
}

void SpanTextureFlat(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers()[6](row, rowInc, colour, rows);
}

void SpanTextureFlatClip(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers()[7](row, rowInc, colour, rows);
}

void SpanTextureGouraud(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers()[8](row, rowInc, colour, rows);
}

void SpanTextureGouraudClip(unsigned char *row, int rowInc, int colour, int rows)
{
    ActiveSpanFillers()[9](row, rowInc, colour, rows);
}
