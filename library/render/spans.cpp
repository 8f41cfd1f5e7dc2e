// The span fillers: the inner loops of the triangle rasteriser. Each fills the rows of one
// trapezoid from SpanParams; the fill method is fixed per filler, so no pixel loop tests it.

#include "render/spanloops.h"

SpanParamBlock SpanParams;

// floor((2^32 - 1) / d): never above 2^32 / d, and close enough below it that its product
// with a 32-bit magnitude falls at most one short of the quotient.
static constexpr std::array<uint32_t, RECIPROCAL_LIMIT + 1> MakeReciprocals()
{
    std::array<uint32_t, RECIPROCAL_LIMIT + 1> values{};
    for (int32_t d = 1; d <= RECIPROCAL_LIMIT; d++)
        values[d] = 0xFFFFFFFFu / static_cast<uint32_t>(d);
    return values;
}

constinit const std::array<uint32_t, RECIPROCAL_LIMIT + 1> SpanReciprocals = MakeReciprocals();

void SpanFlat(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::Flat, false>(row, rowInc, colour, rows);
}

void SpanFlatClip(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::Flat, true>(row, rowInc, colour, rows);
}

#if SPANS_SSE2
static bool HasByteShuffle()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

static bool HasWideVectors()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Hands the trapezoid to the wide build of filler k when the processor has it.
#define WIDE_FILLER(k)                                                                                 \
    if (HasWideVectors()) {                                                                            \
        WideSpanFillers[k](row, rowInc, colour, rows);                                                 \
        return;                                                                                        \
    }
#else
#define WIDE_FILLER(k)
#endif

void SpanGouraud(unsigned char *row, int rowInc, int colour, int rows)
{
    WIDE_FILLER(0)
#if SPANS_SSE2
    if (HasByteShuffle()) {
        GouraudSpansShuffled(row, rowInc, colour, rows, false);
        return;
    }
#endif
    FillSpans<Fill::Gouraud, false>(row, rowInc, colour, rows);
}

void SpanGouraudClip(unsigned char *row, int rowInc, int colour, int rows)
{
    WIDE_FILLER(1)
#if SPANS_SSE2
    if (HasByteShuffle()) {
        GouraudSpansShuffled(row, rowInc, colour, rows, true);
        return;
    }
#endif
    FillSpans<Fill::Gouraud, true>(row, rowInc, colour, rows);
}

void SpanTexture(unsigned char *row, int rowInc, int colour, int rows)
{
    WIDE_FILLER(2)
    FillSpans<Fill::Texture, false>(row, rowInc, colour, rows);
}

void SpanTextureClip(unsigned char *row, int rowInc, int colour, int rows)
{
    WIDE_FILLER(3)
    FillSpans<Fill::Texture, true>(row, rowInc, colour, rows);
}

void SpanTextureFlat(unsigned char *row, int rowInc, int colour, int rows)
{
    WIDE_FILLER(4)
    FillSpans<Fill::TextureFlat, false>(row, rowInc, colour, rows);
}

void SpanTextureFlatClip(unsigned char *row, int rowInc, int colour, int rows)
{
    WIDE_FILLER(5)
    FillSpans<Fill::TextureFlat, true>(row, rowInc, colour, rows);
}

void SpanTextureGouraud(unsigned char *row, int rowInc, int colour, int rows)
{
    WIDE_FILLER(6)
    FillSpans<Fill::TextureGouraud, false>(row, rowInc, colour, rows);
}

void SpanTextureGouraudClip(unsigned char *row, int rowInc, int colour, int rows)
{
    WIDE_FILLER(7)
    FillSpans<Fill::TextureGouraud, true>(row, rowInc, colour, rows);
}
