// GRAFIX: the type of an image file, told by its first bytes.

#include <cstring>

#include "grafix/grafix.h"
#include "system/files.h"

namespace
{

// Reads count bytes from offset on; 0 when the file is shorter.
int ReadAt(FILE *fp, long offset, unsigned char *buf, int count)
{
    if (FileSys.Seek(fp, offset, SEEK_SET) != 0)
        return 0;
    return FileSys.Read(fp, buf, count);
}

} // namespace

int GRAFIX::GetImageFileType(FILE *fp)
{
    if (!fp)
        return FT_UNKNOWN;
    unsigned char buf[6] = {};
    if (ReadAt(fp, 0, buf, 1) && buf[0] == 0x0A)
        return FT_PCX;
    if (ReadAt(fp, 0, buf, 2) && buf[0] == 'B' && buf[1] == 'M')
        return FT_BMP;
    unsigned char signature[8];
    if (ReadAt(fp, 0, signature, 8) && std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) == 0)
        return FT_PNG;
    if (!ReadAt(fp, 0, buf, 3) || std::memcmp(buf, "GIF", 3) != 0)
        return FT_UNKNOWN;
    if (!FileSys.Read(fp, buf + 3, 3))
        return FT_UNKNOWN;
    if (std::memcmp(buf + 3, "87a", 3) == 0 || std::memcmp(buf + 3, "89a", 3) == 0)
        return FT_GIF;
    return FT_UNKNOWN;
}
