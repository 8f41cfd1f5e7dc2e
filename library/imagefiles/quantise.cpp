// Choosing colours for true-colour pictures and mapping pictures onto palettes.

#include "imagefiles/quantise.h"

#include "graphics/image.h"
#include "graphics/palette.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{

// Nearest palette entries of colours, remembered: a photo repeats its colours often.
class NEAREST
{
public:
    NEAREST(const RGBPALETTE &palette, int entries)
        : count(std::clamp(entries, 1, 256)), keys(CACHE, -1), values(CACHE)
    {
        for (int i = 0; i < this->count; i++) {
            const RGBColor c = palette.GetColor(i);
            colours[i][0] = c.red;
            colours[i][1] = c.green;
            colours[i][2] = c.blue;
        }
    }
    int Find(int r, int g, int b)
    {
        const int32_t key = r << 16 | g << 8 | b;
        const size_t slot = (static_cast<uint32_t>(key) * 2654435761u) >> (32 - CACHE_BITS);
        if (keys[slot] == key)
            return values[slot];
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < count; i++) {
            const int dr = r - colours[i][0], dg = g - colours[i][1], db = b - colours[i][2];
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        keys[slot] = key;
        values[slot] = static_cast<uint8_t>(best);
        return best;
    }
    const uint8_t *Colour(int index) const { return colours[index]; }

private:
    static constexpr int CACHE_BITS = 16;
    static constexpr size_t CACHE = size_t{1} << CACHE_BITS;
    int count;
    uint8_t colours[256][3] = {};
    std::vector<int32_t> keys;
    std::vector<uint8_t> values;
};

// The picture's colours when there are no more than 256 of them, in order of first use.
bool FewColours(const RGBPICTURE &picture, std::vector<uint32_t> *colours)
{
    std::unordered_map<uint32_t, int> seen;
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    for (size_t i = 0; i < count; i++) {
        const uint8_t *p = &picture.rgb[3 * i];
        const uint32_t colour = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        if (seen.emplace(colour, static_cast<int>(seen.size())).second) {
            if (seen.size() > 256)
                return false;
            colours->push_back(colour);
        }
    }
    return true;
}

} // namespace

int MapPicture(const RGBPICTURE &picture, const RGBPALETTE &palette, int count, bool dither, IMAGE *image)
{
    if (!image || picture.width <= 0 || picture.height <= 0 ||
        !image->Create(8, picture.width, picture.height))
        return 0;
    NEAREST nearest(palette, count);
    const int width = picture.width;
    if (!dither) {
        for (int y = 0; y < picture.height; y++) {
            unsigned char *row = image->SetOffset(0, y);
            for (int x = 0; x < width; x++) {
                const uint8_t *p = picture.At(x, y);
                row[x] = static_cast<unsigned char>(nearest.Find(p[0], p[1], p[2]));
            }
        }
        return 1;
    }
    // Floyd-Steinberg: each pixel's error goes 7/16 right, 3/16 down left, 5/16 down and
    // 1/16 down right, in sixteenths carried in two rows of three channels.
    std::vector<int> here(3 * (width + 2)), below(3 * (width + 2));
    for (int y = 0; y < picture.height; y++) {
        unsigned char *row = image->SetOffset(0, y);
        std::fill(below.begin(), below.end(), 0);
        for (int x = 0; x < width; x++) {
            const uint8_t *p = picture.At(x, y);
            int want[3];
            for (int k = 0; k < 3; k++)
                want[k] = std::clamp(p[k] + (here[3 * (x + 1) + k] + 8) / 16, 0, 255);
            const int index = nearest.Find(want[0], want[1], want[2]);
            row[x] = static_cast<unsigned char>(index);
            const uint8_t *got = nearest.Colour(index);
            for (int k = 0; k < 3; k++) {
                const int error = want[k] - got[k];
                here[3 * (x + 2) + k] += error * 7;
                below[3 * x + k] += error * 3;
                below[3 * (x + 1) + k] += error * 5;
                below[3 * (x + 2) + k] += error;
            }
        }
        std::swap(here, below);
    }
    return 1;
}

int QuantisePicture(const RGBPICTURE &picture, bool dither, IMAGE *image, RGBPALETTE *palette,
                    std::string *why)
{
    auto fail = [&](const char *reason) {
        if (why)
            *why = reason;
        return 0;
    };
    if (!image || !palette || !palette->GetLogPal() || picture.width <= 0 || picture.height <= 0)
        return fail("no picture");
    for (int i = 0; i < RGBPALETTE::NUM_ENTRIES; i++)
        palette->SetColor(i, {0, 0, 0});

    std::vector<uint32_t> few;
    if (FewColours(picture, &few)) {
        for (size_t i = 0; i < few.size(); i++)
            palette->SetColor(static_cast<int>(i),
                              {static_cast<unsigned char>(few[i] >> 16),
                               static_cast<unsigned char>(few[i] >> 8), static_cast<unsigned char>(few[i])});
        return MapPicture(picture, *palette, static_cast<int>(few.size()), false, image) ? 1
                                                                                         : fail("no memory");
    }

    return QuantiseManyColours(picture, dither, image, palette, why);
}
