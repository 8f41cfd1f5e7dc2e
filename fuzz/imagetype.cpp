// Image file type detection from the first bytes of a stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "grafix/grafix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *fp = std::tmpfile();
    if (!fp)
        return 0;
    if (size)
        std::fwrite(data, 1, size, fp);
    int type = Grafix.GetImageFileType(fp);
    if (type < FT_UNKNOWN || type > FT_PNG)
        std::abort();
    // The same bytes always give the same answer, wherever the stream was left.
    if (Grafix.GetImageFileType(fp) != type)
        std::abort();
    std::fclose(fp);
    return 0;
}
