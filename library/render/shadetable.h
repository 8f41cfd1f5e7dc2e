#pragma once
// SHADETABLE: for every light level and palette index, the palette index that shows that
// colour at that brightness. Row numDarkLevels is the colour itself, row 0 the darkest
// level, the last row the lightest. Stored as the file SHADE.TBL.

#include <cstdint>

class RGBPALETTE;

class SHADETABLE
{
public:
    SHADETABLE() = default;
    virtual ~SHADETABLE();
    SHADETABLE(const SHADETABLE &) = delete;
    SHADETABLE &operator=(const SHADETABLE &) = delete;

    // Replaces the table by (numDark + 1 + numLight) rows of 256 zero bytes.
    // 0 when the counts are negative or the rows cannot be allocated; the table is then null.
    int CreateTable(int numDark, int numLight);
    // 1 when the table was written to the file name.
    int SaveTable(const char *name);
    // 1 when the file had the identification text and counts whose table could be made; the
    // rows a short file lacks are 0. A missing file or a wrong text keeps the old table.
    int LoadTable(const char *name);

    unsigned char *GetTable() const { return table; }
    int GetNumDarkLevels() const { return numDarkLevels; }
    int GetNumLightLevels() const { return numLightLevels; }

    // The rows a lighting value can reach: all of them, at most 256 (the 8-bit row of a
    // lighting value); 0 without a table.
    int GetNumLevels() const { return numLevels; }
    // The row of a flat lighting value (8.8) in a table of levels rows (at least 1): row
    // (intensity >> 8) & 0xFF, held to the last one.
    static int FlatLevel(int intensity, int levels)
    {
        const int row = (intensity >> 8) & 0xFF;
        return row < levels ? row : levels - 1;
    }
    // That row of this table; null without a table.
    const unsigned char *GetFlatRow(int intensity) const
    {
        const int levels = GetNumLevels();
        return levels ? table + FlatLevel(intensity, levels) * 256 : nullptr;
    }

    // The file's identification field and where its table starts.
    static constexpr int ID_SIZE = 128;
    static constexpr int TABLE_OFFSET = ID_SIZE + 8;

private:
    int32_t numDarkLevels = 0;
    int32_t numLightLevels = 0;
    int32_t numLevels = 0; // GetNumLevels, kept by CreateTable
    unsigned char *table = nullptr;
};

// Fills shade's table from the palette: dark rows ramp from black up to each colour, light
// rows from the colour up to white. Does nothing without a palette block or a table.
void CreateShadeTable(const RGBPALETTE *palette, SHADETABLE *shade);

// Raises the dark rows of a table CreateShadeTable filled so that row 0 shows floorPercent % of
// each colour instead of black and the rows above it ramp from there to the colour, as an
// ambient light would: faces turned away from the light keep their colour's shape. 0 keeps the
// table as it is.
void LiftDarkLevels(const RGBPALETTE *palette, SHADETABLE *shade, int floorPercent);
