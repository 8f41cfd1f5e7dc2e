#pragma once

#include <array>
#include <cstdint>

// One corner of a screen-space triangle.
struct TriVertex {
    int32_t x, y;      // screen column and row
    int32_t u, v;      // texture column and row, in texels
    int32_t intensity; // 8.8 light level: intensity >> 8 is the shade-table row
};

class IMAGE;
class SHADETABLE;
class VSCREEN;

// How a triangle is filled: from a texture, in one shade-table row (flat), or with the
// intensity interpolated between its corners (Gouraud).
enum : int {
    TRI_TEXTURE = 0x02,
    TRI_FLAT = 0x04,
    TRI_GOURAUD = 0x08,
};

// The rows of one screen, looked up once for all the triangles of a frame, at the first
// trapezoid drawn: row y starts at row0 + y x rowInc when the screen's rows lie evenly
// apart (row0 stays null when they do not). lastRow is the row the screen's row cursor is
// due to stand on after the trapezoids drawn so far (-1: it stands where it should); the
// owner moves the cursor there before anything else uses it.
struct TriRows {
    VSCREEN *screen = nullptr;
    bool looked = false;
    unsigned char *row0 = nullptr;
    int rowInc = 0;
    int lastRow = -1;
};

// The fill methods of the span fillers.
enum class FillMethod : int { Flat, Gouraud, Texture, TextureFlat, TextureGouraud };
constexpr int FILL_METHODS = 5;
constexpr FillMethod ALL_FILLS[FILL_METHODS] = {FillMethod::Flat, FillMethod::Gouraud, FillMethod::Texture,
                                                FillMethod::TextureFlat, FillMethod::TextureGouraud};

constexpr bool Textured(FillMethod f)
{
    return f == FillMethod::Texture || f == FillMethod::TextureFlat || f == FillMethod::TextureGouraud;
}

// Shaded per pixel: the intensity interpolated across the span.
constexpr bool Shaded(FillMethod f)
{
    return f == FillMethod::Gouraud || f == FillMethod::TextureGouraud;
}

// Corner coordinates are held within +-TRI_COORD_LIMIT, so that every difference between
// two corners, times 65536, fits in 32 bits.
constexpr int32_t TRI_COORD_LIMIT = 16383;

// Draws one screen triangle into screen, clipped to its view port, by the TRI_* bits of flags:
// colour for the untextured fills, texture's rows of 256 texels, and the shade table's row
// intensity >> 8 (flat) or the corners' intensities (Gouraud). A fill whose data is missing
// falls back: without a shade table a shaded fill draws unshaded, without texels a textured
// fill draws in colour. frameRows, when it belongs to screen, keeps the frame's rows.
void DrawTriangle(VSCREEN *screen, const TriVertex corners[3], unsigned char colour, IMAGE *texture,
                  int intensity, int flags, const SHADETABLE *shadeTable, TriRows *frameRows);

// Truncating 32-bit division a / d for 1 <= d: exact, and for the divisors up to
// RECIPROCAL_LIMIT (the common span lengths and edge heights) the high 64 bits of a
// 64 x 64-bit product with a tabled reciprocal instead of a division.
constexpr int32_t RECIPROCAL_LIMIT = 1024;
extern const std::array<uint64_t, RECIPROCAL_LIMIT + 1> SpanReciprocals;

inline int32_t DivideTruncated(int32_t a, int32_t d)
{
#ifdef __SIZEOF_INT128__
    if (d <= RECIPROCAL_LIMIT) {
        // |a| / d with the sign put back: the quotient of the magnitudes truncates towards
        // zero. The reciprocal is ceil(2^63 / d), so 2|a| times it over 2^64 exceeds |a| / d
        // by less than |a| / 2^63 < 1 / d, too little to reach the next whole quotient.
        const uint32_t sign = static_cast<uint32_t>(a >> 31);
        const uint32_t magnitude = (static_cast<uint32_t>(a) ^ sign) - sign;
        const uint32_t q = static_cast<uint32_t>(
            (static_cast<unsigned __int128>(uint64_t(magnitude) << 1) * SpanReciprocals[d]) >> 64);
        return static_cast<int32_t>((q ^ sign) - sign);
    }
#endif
    return a / d;
}

// The parameter block that DrawTriMesh fills for each trapezoid and the span fillers read
// and advance. Edge positions and steps are 16.16; intensities are the 8.8 value << 16.
struct SpanParamBlock {
    int32_t leftX, rightX, leftXStep, rightXStep;
    int32_t clipLeft, clipRight;
    int32_t leftU, rightU, leftUStep, rightUStep;
    int32_t leftV, rightV, leftVStep, rightVStep;
    const unsigned char *texels;
    int32_t leftI, rightI, leftIStep, rightIStep;
    const unsigned char *shadeTable;
    const unsigned char *shadeRow;
};

// The one block; not reentrant.
extern SpanParamBlock SpanParams;

// The setters store their arguments, in order, into the fields of the same names.
inline void SetSpanEdges(int32_t leftX, int32_t rightX, int32_t leftXStep, int32_t rightXStep)
{
    SpanParams.leftX = leftX;
    SpanParams.rightX = rightX;
    SpanParams.leftXStep = leftXStep;
    SpanParams.rightXStep = rightXStep;
}

inline void SetSpanClip(int32_t clipLeft, int32_t clipRight)
{
    SpanParams.clipLeft = clipLeft;
    SpanParams.clipRight = clipRight;
}

inline void SetSpanTexU(int32_t leftU, int32_t rightU, int32_t leftUStep, int32_t rightUStep)
{
    SpanParams.leftU = leftU;
    SpanParams.rightU = rightU;
    SpanParams.leftUStep = leftUStep;
    SpanParams.rightUStep = rightUStep;
}

inline void SetSpanTexV(int32_t leftV, int32_t rightV, int32_t leftVStep, int32_t rightVStep)
{
    SpanParams.leftV = leftV;
    SpanParams.rightV = rightV;
    SpanParams.leftVStep = leftVStep;
    SpanParams.rightVStep = rightVStep;
}

inline void SetSpanTexture(const unsigned char *texels)
{
    SpanParams.texels = texels;
}

inline void SetSpanIntensity(int32_t leftI, int32_t rightI, int32_t leftIStep, int32_t rightIStep)
{
    SpanParams.leftI = leftI;
    SpanParams.rightI = rightI;
    SpanParams.leftIStep = leftIStep;
    SpanParams.rightIStep = rightIStep;
}

inline void SetSpanShadeTable(const unsigned char *table)
{
    SpanParams.shadeTable = table;
}

inline void SetSpanShadeRow(const unsigned char *row)
{
    SpanParams.shadeRow = row;
}

// Span fillers: fill `rows` rows (at least 1) of a trapezoid. row is the address of column 0
// of its first row, rowInc the signed byte distance to the row below. Textures have rows of
// 256 texels; the shade table has rows of 256 colours.
typedef void (*SpanFiller)(unsigned char *row, int rowInc, int colour, int rows);

void SpanFlat(unsigned char *row, int rowInc, int colour, int rows);
void SpanFlatClip(unsigned char *row, int rowInc, int colour, int rows);
void SpanGouraud(unsigned char *row, int rowInc, int colour, int rows);
void SpanGouraudClip(unsigned char *row, int rowInc, int colour, int rows);
void SpanTexture(unsigned char *row, int rowInc, int colour, int rows);
void SpanTextureClip(unsigned char *row, int rowInc, int colour, int rows);
void SpanTextureFlat(unsigned char *row, int rowInc, int colour, int rows);
void SpanTextureFlatClip(unsigned char *row, int rowInc, int colour, int rows);
void SpanTextureGouraud(unsigned char *row, int rowInc, int colour, int rows);
void SpanTextureGouraudClip(unsigned char *row, int rowInc, int colour, int rows);
