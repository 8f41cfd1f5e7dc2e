#include "render/shadetable.h"

#include "graphics/palette.h"
#include "system/files.h"

#include <cstdlib>
#include <cstring>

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

namespace
{

constexpr char ID_TEXT[] = "SHADETABLE";

// Rows stay within a 32-bit byte count, the limit of one file transfer.
constexpr int64_t MAX_TABLE_BYTES = INT32_MAX;

void Put32(unsigned char *at, int32_t value)
{
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
}

int32_t Get32(const unsigned char *at)
{
    return static_cast<int32_t>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24);
}

} // namespace

SHADETABLE::~SHADETABLE()
{
    std::free(table);
}

int SHADETABLE::CreateTable(int numDark, int numLight)
{
    std::free(table);
    table = nullptr;
    numLevels = 0;
    numDarkLevels = numDark;
    numLightLevels = numLight;
    if (numDark < 0 || numLight < 0) {
        numDarkLevels = numLightLevels = 0;
        return 0;
    }
    int64_t bytes = (static_cast<int64_t>(numDark) + 1 + numLight) * 256;
    if (bytes > MAX_TABLE_BYTES)
        return 0;
    // Zeroed rows: a large table comes as zero pages that the system fills in only where the
    // table is written or read, so a file's counts cost memory only for the rows used.
    table = static_cast<unsigned char *>(std::calloc(static_cast<size_t>(bytes), 1));
    if (!table)
        return 0;
    numLevels = bytes / 256 > 256 ? 256 : static_cast<int32_t>(bytes / 256);
    return 1;
}

int SHADETABLE::SaveTable(const char *name)
{
    if (!table)
        return 0;
    FILE *fp = FileSys.Open(name, FS_WRITE | FS_BINARY);
    if (!fp)
        return 0;
    unsigned char head[TABLE_OFFSET] = {};
    std::memcpy(head, ID_TEXT, sizeof ID_TEXT);
    Put32(head + ID_SIZE, numDarkLevels);
    Put32(head + ID_SIZE + 4, numLightLevels);
    if (!FileSys.Write(fp, head, sizeof head) ||
        !FileSys.Write(fp, table, (numDarkLevels + 1 + numLightLevels) * 256)) {
        FileSys.Discard(fp);
        return 0;
    }
    return FileSys.Close(fp);
}

int SHADETABLE::LoadTable(const char *name)
{
    FILE *fp = FileSys.Open(name, FS_BINARY);
    if (!fp)
        return 0;
    // Whatever a short file does not supply stays 0.
    unsigned char head[TABLE_OFFSET] = {};
    FileSys.Read(fp, head, ID_SIZE);
    if (std::memcmp(head, ID_TEXT, sizeof ID_TEXT) != 0) {
        FileSys.Close(fp);
        return 0;
    }
    FileSys.Read(fp, head + ID_SIZE, 8);
    const int32_t numDark = Get32(head + ID_SIZE), numLight = Get32(head + ID_SIZE + 4);
    if (!CreateTable(numDark, numLight)) {
        FileSys.Close(fp);
        return 0;
    }
    // What a short file does not supply stays as CreateTable left it: 0.
    FileSys.Read(fp, table, (numDarkLevels + 1 + numLightLevels) * 256);
    FileSys.Close(fp);
    return 1;
}

void CreateShadeTable(const RGBPALETTE *palette, SHADETABLE *shade)
{
    if (!palette || !palette->GetLogPal() || !shade || !shade->GetTable())
        return;
    const int dark = shade->GetNumDarkLevels();
    const int light = shade->GetNumLightLevels();
    unsigned char *table = shade->GetTable();
    for (int c = 0; c < RGBPALETTE::NUM_ENTRIES; c++) {
        const RGBColor e = palette->GetColor(c);
        const double r = e.red, g = e.green, b = e.blue;
        if (dark > 0) {
            const Ramp step{r / dark, g / dark, b / dark};
            Ramp current{0.0, 0.0, 0.0};
            for (int level = 0; level < dark; level++) {
                table[level * 256 + c] =
                    static_cast<unsigned char>(palette->GetClosestColor(current.Truncated()));
                current.Add(step);
            }
        }
        Ramp step{0.0, 0.0, 0.0};
        if (light > 0)
            step = Ramp{(255.0 - r) / light, (255.0 - g) / light, (255.0 - b) / light};
        Ramp current{r, g, b};
        for (int level = dark; level <= dark + light; level++) {
            table[level * 256 + c] =
                static_cast<unsigned char>(palette->GetClosestColor(current.Truncated()));
            current.Add(step);
        }
    }
}

void LiftDarkLevels(const RGBPALETTE *palette, SHADETABLE *shade, int floorPercent)
{
    if (!palette || !palette->GetLogPal() || !shade || !shade->GetTable() || floorPercent <= 0)
        return;
    const int dark = shade->GetNumDarkLevels();
    unsigned char *table = shade->GetTable();
    const double floor = floorPercent / 100.0;
    for (int c = 0; c < RGBPALETTE::NUM_ENTRIES; c++) {
        const RGBColor e = palette->GetColor(c);
        for (int level = 0; level < dark; level++) {
            const double share = floor + (1.0 - floor) * level / dark;
            const Ramp lit{e.red * share, e.green * share, e.blue * share};
            table[level * 256 + c] = static_cast<unsigned char>(palette->GetClosestColor(lit.Truncated()));
        }
    }
}
