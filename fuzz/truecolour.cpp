// Pictures of any kind as RGB (libpng, stb_image, the library's tools) and their colours
// chosen: any bytes decode or fail without harm.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/inputfile.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/imagefiletool.h"
#include "imagefiles/quantise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string input = inputfile::TempName("truecolour", "in");
    if (!inputfile::Write(input, data, size))
        return 0;
    IMAGEFILETOOL::SetMaxPixels(1 << 18);
    RGBPICTURE picture;
    std::string why;
    if (LoadRgbPicture(input.c_str(), &picture, &why)) {
        if (picture.rgb.size() != size_t(picture.width) * picture.height * 3)
            std::abort();
        if (picture.rgb.size() <= 3 * 65536) {
            IMAGE image;
            RGBPALETTE palette;
            if (!QuantisePicture(picture, data[size / 2] & 1, &image, &palette, &why))
                std::abort();
            MapPicture(picture, palette, 256, true, &image);
        }
    } else if (why.empty()) {
        std::abort();
    }
    std::remove(input.c_str());
    return 0;
}
