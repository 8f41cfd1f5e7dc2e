// Palette file readers (RIFF "PAL " and JASC-PAL). A palette that loads must also survive a
// save and a reload in both formats unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/inputfile.h"
#include "grafix/grafix.h"
#include "graphics/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string input = inputfile::TempName("palette", "in"),
                             riff = inputfile::TempName("palette", "riff"),
                             jasc = inputfile::TempName("palette", "jasc");
    if (!inputfile::Write(input, data, size))
        return 0;

    RGBPALETTE palette, again;
    if (Grafix.LoadPalette(input.c_str(), &palette)) {
        if (!Grafix.SavePalette(riff.c_str(), &palette, PAL_RIFF) ||
            !Grafix.LoadPalette(riff.c_str(), &again) ||
            std::memcmp(palette.GetLogPal(), again.GetLogPal(), RGBPALETTE::BLOCK_SIZE) != 0)
            std::abort();
        if (!Grafix.SavePalette(jasc.c_str(), &palette, PAL_JASC) ||
            !Grafix.LoadPalette(jasc.c_str(), &again))
            std::abort();
        for (int i = 0; i < 256; i++)
            if (std::memcmp(palette.GetLogPal() + 4 + 4 * i, again.GetLogPal() + 4 + 4 * i, 3) != 0)
                std::abort();
    }
    std::remove(input.c_str());
    std::remove(riff.c_str());
    std::remove(jasc.c_str());
    return 0;
}
