// The span fillers: the inner loops of the triangle rasteriser. Each fills the rows of one
// trapezoid from SpanParams; the fill method is fixed per filler, so no pixel loop tests it.

#include <cstring>

#include "render/rasteriser.h"

SpanParamBlock SpanParams;

void SetSpanEdges(int32_t leftX, int32_t rightX, int32_t leftXStep, int32_t rightXStep)
{
    SpanParams.leftX = leftX;
    SpanParams.rightX = rightX;
    SpanParams.leftXStep = leftXStep;
    SpanParams.rightXStep = rightXStep;
}

void SetSpanClip(int32_t clipLeft, int32_t clipRight)
{
    SpanParams.clipLeft = clipLeft;
    SpanParams.clipRight = clipRight;
}

void SetSpanTexU(int32_t leftU, int32_t rightU, int32_t leftUStep, int32_t rightUStep)
{
    SpanParams.leftU = leftU;
    SpanParams.rightU = rightU;
    SpanParams.leftUStep = leftUStep;
    SpanParams.rightUStep = rightUStep;
}

void SetSpanTexV(int32_t leftV, int32_t rightV, int32_t leftVStep, int32_t rightVStep)
{
    SpanParams.leftV = leftV;
    SpanParams.rightV = rightV;
    SpanParams.leftVStep = leftVStep;
    SpanParams.rightVStep = rightVStep;
}

void SetSpanTexture(const unsigned char *texels)
{
    SpanParams.texels = texels;
}

void SetSpanIntensity(int32_t leftI, int32_t rightI, int32_t leftIStep, int32_t rightIStep)
{
    SpanParams.leftI = leftI;
    SpanParams.rightI = rightI;
    SpanParams.leftIStep = leftIStep;
    SpanParams.rightIStep = rightIStep;
}

void SetSpanShadeTable(const unsigned char *table)
{
    SpanParams.shadeTable = table;
}

void SetSpanShadeRow(const unsigned char *row)
{
    SpanParams.shadeRow = row;
}

namespace {

enum class Fill { Flat, Gouraud, Texture, TextureFlat, TextureGouraud };

constexpr bool Textured(Fill f)
{
    return f == Fill::Texture || f == Fill::TextureFlat || f == Fill::TextureGouraud;
}

constexpr bool Shaded(Fill f)
{
    return f == Fill::Gouraud || f == Fill::TextureGouraud;
}

// Texel at u (16.8) and v (16.16): u wraps at 256, v picks a row of 256 texels.
inline uint32_t TexelIndex(uint32_t u, uint32_t v)
{
    return ((v >> 8) & 0xFFFF00u) | ((u >> 8) & 0xFFu);
}

// Shade-table offset of 8.8 level i >> 16 in the row's column 0.
inline uint32_t ShadeIndex(uint32_t i)
{
    return (i >> 16) & 0xFFFFFF00u;
}

// The per-row values, kept in registers while a trapezoid is filled.
struct Edges {
    int32_t lx, rx, lxs, rxs;
    int32_t lu, ru, lus, rus;
    int32_t lv, rv, lvs, rvs;
    int32_t li, ri, lis, ris;
};

// Writes columns first .. last of one row; k0 = first - xl is the index of the first pixel
// in the unclipped span of count pixels, along which every value steps.
template <Fill F>
inline void FillRow(unsigned char *row, int32_t first, int32_t last, int32_t k0, int32_t count, const Edges &e,
                    int colour, const unsigned char *texels, const unsigned char *shade,
                    const unsigned char *shadeRow)
{
    unsigned char *dst = row + first;
    unsigned char *const end = row + last + 1;
    if constexpr (F == Fill::Flat) {
        std::memset(dst, colour, end - dst);
    } else {
        uint32_t u = 0, v = 0, i = 0, du = 0, dv = 0, di = 0;
        if constexpr (Textured(F)) {
            du = static_cast<uint32_t>(((e.ru - e.lu) / count) >> 8);
            dv = static_cast<uint32_t>((e.rv - e.lv) / count);
            u = static_cast<uint32_t>(e.lu >> 8) + du * k0;
            v = static_cast<uint32_t>(e.lv) + dv * k0;
        }
        if constexpr (Shaded(F)) {
            di = static_cast<uint32_t>((e.ri - e.li) / count);
            i = static_cast<uint32_t>(e.li) + di * k0;
        }
        if constexpr (F == Fill::Gouraud) {
            const unsigned char *column = shade + colour;
            for (; dst < end; dst++, i += di)
                *dst = column[ShadeIndex(i)];
        } else if constexpr (F == Fill::Texture) {
            for (; dst < end; dst++, u += du, v += dv)
                *dst = texels[TexelIndex(u, v)];
        } else if constexpr (F == Fill::TextureFlat) {
            for (; dst < end; dst++, u += du, v += dv)
                *dst = shadeRow[texels[TexelIndex(u, v)]];
        } else {
            for (; dst < end; dst++, u += du, v += dv, i += di)
                *dst = shade[ShadeIndex(i) + texels[TexelIndex(u, v)]];
        }
    }
}

template <Fill F, bool Clip> void FillSpans(unsigned char *row, int rowInc, int colour, int rows)
{
    SpanParamBlock &p = SpanParams;
    Edges e;
    e.lx = p.leftX;
    e.rx = p.rightX;
    e.lxs = p.leftXStep;
    e.rxs = p.rightXStep;
    if constexpr (Textured(F)) {
        e.lu = p.leftU;
        e.ru = p.rightU;
        e.lus = p.leftUStep;
        e.rus = p.rightUStep;
        e.lv = p.leftV;
        e.rv = p.rightV;
        e.lvs = p.leftVStep;
        e.rvs = p.rightVStep;
    }
    if constexpr (Shaded(F)) {
        e.li = p.leftI;
        e.ri = p.rightI;
        e.lis = p.leftIStep;
        e.ris = p.rightIStep;
    }
    const int32_t clipLeft = p.clipLeft, clipRight = p.clipRight;
    const unsigned char *const texels = p.texels;
    const unsigned char *const shade = p.shadeTable;
    const unsigned char *const shadeRow = p.shadeRow;

    for (; rows > 0; rows--) {
        int32_t xl = e.lx >> 16, xr = e.rx >> 16;
        int32_t count = xr - xl + 1;
        if (count > 0) {
            if constexpr (Clip) {
                if (xl <= clipRight && xr >= clipLeft) {
                    int32_t skip = xl < clipLeft ? clipLeft - xl : 0;
                    int32_t last = xr < clipRight ? xr : clipRight;
                    FillRow<F>(row, xl + skip, last, skip, count, e, colour, texels, shade, shadeRow);
                }
            } else {
                FillRow<F>(row, xl, xr, 0, count, e, colour, texels, shade, shadeRow);
            }
        }
        e.lx += e.lxs;
        e.rx += e.rxs;
        if constexpr (Textured(F)) {
            e.lu += e.lus;
            e.ru += e.rus;
            e.lv += e.lvs;
            e.rv += e.rvs;
        }
        if constexpr (Shaded(F)) {
            e.li += e.lis;
            e.ri += e.ris;
        }
        row += rowInc;
    }

    p.leftX = e.lx;
    p.rightX = e.rx;
    if constexpr (Textured(F)) {
        p.leftU = e.lu;
        p.rightU = e.ru;
        p.leftV = e.lv;
        p.rightV = e.rv;
    }
    if constexpr (Shaded(F)) {
        p.leftI = e.li;
        p.rightI = e.ri;
    }
}

} // namespace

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
    FillSpans<Fill::Gouraud, false>(row, rowInc, colour, rows);
}

void SpanGouraudClip(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::Gouraud, true>(row, rowInc, colour, rows);
}

void SpanTexture(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::Texture, false>(row, rowInc, colour, rows);
}

void SpanTextureClip(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::Texture, true>(row, rowInc, colour, rows);
}

void SpanTextureFlat(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::TextureFlat, false>(row, rowInc, colour, rows);
}

void SpanTextureFlatClip(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::TextureFlat, true>(row, rowInc, colour, rows);
}

void SpanTextureGouraud(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::TextureGouraud, false>(row, rowInc, colour, rows);
}

void SpanTextureGouraudClip(unsigned char *row, int rowInc, int colour, int rows)
{
    FillSpans<Fill::TextureGouraud, true>(row, rowInc, colour, rows);
}
