// FLIC player: any bytes load or fail, and a loaded animation plays forwards, backwards and
// past its end without harm.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "imagefiles/flic.h"
#include "imagefiles/imagefiletool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The player opens its file by name: hand it the input through a file in memory.
    static const int fd = memfd_create("flic", 0);
    static const std::string name = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        return 0;
    if (size && write(fd, data, size) != static_cast<ssize_t>(size))
        return 0;

    // Pictures of up to a million pixels keep every input quick.
    IMAGEFILETOOL::SetMaxPixels(1 << 20);
    FLICFILE flic;
    if (!flic.Load(name.c_str()))
        return 0;
    flic.GetFirstPalette();
    if (!flic.SetDisplay(DISPLAY{0}))
        return 0;
    const int frames = flic.GetNumFrames() < 40 ? flic.GetNumFrames() : 40;
    for (int i = 0; i <= frames; i++)
        flic.PlayFrame(1);
    flic.SetFrame(frames / 2);
    flic.SetFrame(0);
    return 0;
}
