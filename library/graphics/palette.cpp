#include "graphics/palette.h"

#include <cstdlib>
#include <new>

RGBPALETTE::RGBPALETTE() : logPal(new (std::nothrow) unsigned char[BLOCK_SIZE]())
{
    if (!logPal)
        return;
    logPal[0] = VERSION & 0xFF;
    logPal[1] = VERSION >> 8;
    logPal[2] = NUM_ENTRIES & 0xFF;
    logPal[3] = NUM_ENTRIES >> 8;
    for (int i = 0; i < NUM_ENTRIES; i++)
        Entry(i)[3] = ENTRY_FLAGS;
}

RGBPALETTE::~RGBPALETTE()
{
    delete[] logPal;
}

int RGBPALETTE::WriteData(FILE *)
{
    return 0;
}

int RGBPALETTE::ReadData(FILE *)
{
    return 0;
}

int RGBPALETTE::GetColorDistance(RGBColor colour, int index) const
{
    // No entry is farther than 765; an index outside the palette is farther than any.
    if (!logPal || index < 0 || index >= NUM_ENTRIES)
        return 766;
    const unsigned char *e = Entry(index);
    return std::abs(colour.red - e[0]) + std::abs(colour.green - e[1]) + std::abs(colour.blue - e[2]);
}

int RGBPALETTE::GetClosestColor(RGBColor colour) const
{
    if (!logPal)
        return 0;
    int best = 0;
    int bestDistance = GetColorDistance(colour, 0);
    for (int i = 1; i < NUM_ENTRIES && bestDistance > 0; i++) {
        int d = GetColorDistance(colour, i);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void RGBPALETTE::SetGrayScale()
{
    if (!logPal)
        return;
    for (int i = 0; i < NUM_ENTRIES; i++) {
        unsigned char *e = Entry(i);
        e[0] = e[1] = e[2] = static_cast<unsigned char>(i);
    }
}

RGBColor RGBPALETTE::GetColor(int index) const
{
    if (!logPal || index < 0 || index >= NUM_ENTRIES)
        return RGBColor{0, 0, 0};
    const unsigned char *e = Entry(index);
    return RGBColor{e[0], e[1], e[2]};
}

void RGBPALETTE::SetColor(int index, RGBColor colour)
{
    if (!logPal || index < 0 || index >= NUM_ENTRIES)
        return;
    unsigned char *e = Entry(index);
    e[0] = colour.red;
    e[1] = colour.green;
    e[2] = colour.blue;
}
