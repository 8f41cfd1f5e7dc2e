#include "graphics/palette.h"

#include "render/shadetable.h"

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

namespace
{

// A running colour of the shade ramps, summed in doubles in the order the table's rules give.
struct Ramp {
    double r, g, b;

    RGBColor Truncated() const
    {
        // Truncation toward zero, then the low byte of each component.
        return RGBColor{static_cast<unsigned char>(static_cast<int>(r) & 0xFF),
                        static_cast<unsigned char>(static_cast<int>(g) & 0xFF),
                        static_cast<unsigned char>(static_cast<int>(b) & 0xFF)};
    }
    void Add(const Ramp &step)
    {
        r += step.r;
        g += step.g;
        b += step.b;
    }
};

} // namespace

void RGBPALETTE::CreateShadeTable(SHADETABLE *shade) const
{
    if (!logPal || !shade || !shade->GetTable())
        return;
    const int dark = shade->GetNumDarkLevels();
    const int light = shade->GetNumLightLevels();
    unsigned char *table = shade->GetTable();
    for (int c = 0; c < NUM_ENTRIES; c++) {
        const unsigned char *e = Entry(c);
        const double r = e[0], g = e[1], b = e[2];
        if (dark > 0) {
            const Ramp step{r / dark, g / dark, b / dark};
            Ramp current{0.0, 0.0, 0.0};
            for (int level = 0; level < dark; level++) {
                table[level * 256 + c] = static_cast<unsigned char>(GetClosestColor(current.Truncated()));
                current.Add(step);
            }
        }
        Ramp step{0.0, 0.0, 0.0};
        if (light > 0)
            step = Ramp{(255.0 - r) / light, (255.0 - g) / light, (255.0 - b) / light};
        Ramp current{r, g, b};
        for (int level = dark; level <= dark + light; level++) {
            table[level * 256 + c] = static_cast<unsigned char>(GetClosestColor(current.Truncated()));
            current.Add(step);
        }
    }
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
