// Image files by type: the type told by a file's first bytes, the tool of each type, and
// the loading and saving of whole files.

#include "imagefiles/imagefile.h"

#include "graphics/image.h"
#include "imagefiles/bmp.h"
#include "imagefiles/gif.h"
#include "imagefiles/pcx.h"
#include "imagefiles/png.h"
#include "system/errors.h"
#include "system/files.h"

#include <cerrno>
#include <cstring>
#include <new>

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

int ImageFileType(FILE *fp)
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

int IsImageFileType(int type)
{
    return type == FT_PCX || type == FT_GIF || type == FT_BMP || type == FT_PNG;
}

IMAGEFILETOOL *NewImageFileTool(int type, FILE *fp)
{
    switch (type) {
    case FT_PCX:
        return new (std::nothrow) PCXFILETOOL(fp);
    case FT_GIF:
        return new (std::nothrow) GIFFILETOOL(fp);
    case FT_BMP:
        return new (std::nothrow) BMPFILETOOL(fp);
    case FT_PNG:
        return new (std::nothrow) PNGFILETOOL(fp);
    default:
        return nullptr;
    }
}

int LoadImageFile(const char *name, IMAGE *image, RGBPALETTE *palette)
{
    IMAGEFILETOOL::SetLastReason("");
    errno = 0;
    FILE *fp = name ? FileSys.Open(name, FS_BINARY) : nullptr;
    if (!fp) {
        IMAGEFILETOOL::SetLastReason(errno ? std::strerror(errno) : "no file name");
        ErrorMgr.SetError(ERR_FILE);
        return 0;
    }
    const int type = ImageFileType(fp);
    IMAGEFILETOOL *tool = NewImageFileTool(type, fp);
    if (!tool) {
        IMAGEFILETOOL::SetLastReason(type == FT_UNKNOWN ? "not a BMP, PCX, GIF or PNG picture" : "no memory");
        ErrorMgr.SetError(ERR_NO_MEMORY);
        FileSys.Close(fp);
        return 0;
    }
    int result = image ? tool->LoadImage(image, palette) : 0;
    if (!result)
        ErrorMgr.SetError(ERR_INVALID);
    FileSys.Close(fp);
    delete tool;
    return result;
}

int SaveImageFile(const char *name, int type, IMAGE *image, int x, int y, int w, int h, RGBPALETTE *palette)
{
    // A type without a tool is refused before the file is created, so an existing file stays.
    if (!name || !image || !IsImageFileType(type))
        return 0;
    IMAGEFILETOOL::SetLastReason("");
    FILE *fp = FileSys.Open(name, FS_WRITE | FS_BINARY);
    if (!fp)
        return 0;
    IMAGEFILETOOL *tool = NewImageFileTool(type, fp);
    if (!tool) {
        FileSys.Discard(fp);
        return 0;
    }
    // The open's look-ups leave errno set (a new file's name is not there yet): only what the
    // writing sets is its reason.
    errno = 0;
    int result = tool->SaveImage(image, x, y, w, h, palette);
    // The tool goes first, so that nothing it holds is still on its way to the stream.
    delete tool;
    if (!result) {
        const int reason = errno;
        FileSys.Discard(fp);
        errno = reason;
        return 0;
    }
    return FileSys.Close(fp);
}
