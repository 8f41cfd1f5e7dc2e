#pragma once
// RGBPALETTE: the 256-colour palette, kept in the layout of a Windows logical palette so the
// display drivers can hand it to the platform as it is, with the nearest-colour search that
// stands in for computing colours at draw time.

#include "system/root.h"

#include <cstdint>
#include <cstdio>

struct RGBColor {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

class RGBPALETTE : public RESOURCE
{
public:
    // Layout of the block GetLogPal returns: 16-bit version, 16-bit count, then per entry
    // red, green, blue and a flag byte.
    static constexpr int VERSION = 0x300;
    static constexpr int NUM_ENTRIES = 256;
    static constexpr int HEADER_SIZE = 4;
    static constexpr int BLOCK_SIZE = HEADER_SIZE + 4 * NUM_ENTRIES;
    static constexpr unsigned char ENTRY_FLAGS = 2;

    RGBPALETTE();
    ~RGBPALETTE() override;

    int WriteData(FILE *target) override;
    int ReadData(FILE *source) override;

    // The logical-palette block; entry i at byte 4 + 4 * i. Null if it could not be allocated.
    unsigned char *GetLogPal() const { return logPal; }

    // Sum of the absolute component differences between colour and entry index (0 to 765).
    int GetColorDistance(RGBColor colour, int index) const;
    // The entry nearest to colour; the lowest index wins a tie. 0 without a block.
    int GetClosestColor(RGBColor colour) const;
    // Entry i becomes (i, i, i); the flag bytes stay.
    void SetGrayScale();

    RGBColor GetColor(int index) const;
    void SetColor(int index, RGBColor colour);

private:
    unsigned char *Entry(int index) const { return logPal + HEADER_SIZE + 4 * index; }

    unsigned char *logPal;
};
