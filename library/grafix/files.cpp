// GRAFIX: image files by type (recognised by their first bytes) and the image file tools.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "grafix/grafix.h"
#include "imagefiles/bmp.h"
#include "imagefiles/gif.h"
#include "imagefiles/pcx.h"
#include "imagefiles/png.h"
#include "system/errors.h"
#include "system/files.h"

namespace
{

IMAGEFILETOOL *MakeTool(int type, FILE *fp)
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

} // namespace

int GRAFIX::LoadImage(const char *name, IMAGE *image, RGBPALETTE *palette)
{
    IMAGEFILETOOL::SetLastReason("");
    errno = 0;
    FILE *fp = name ? FileSys.Open(name, FS_BINARY) : nullptr;
    if (!fp) {
        IMAGEFILETOOL::SetLastReason(errno ? std::strerror(errno) : "no file name");
        ErrorMgr.SetError(ERR_FILE);
        return 0;
    }
    const int type = GetImageFileType(fp);
    IMAGEFILETOOL *tool = MakeTool(type, fp);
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

int GRAFIX::SaveImage(const char *name, int type, IMAGE *image, int x, int y, int w, int h,
                      RGBPALETTE *palette)
{
    // Everything that can refuse the save is settled before the file is created, so that a
    // refused save leaves an existing file as it was.
    int16_t kind = static_cast<int16_t>(type);
    if (!name || !image || !image->GetBuffer() || (kind != FT_PCX && kind != FT_GIF && kind != FT_BMP && kind != FT_PNG))
        return 0;
    Rect port = image->GetViewPort();
    if (!ClipRect(&port, &x, &y, &w, &h))
        return 0;

    FILE *fp = FileSys.Open(name, FS_WRITE | FS_BINARY);
    if (!fp)
        return 0;
    IMAGEFILETOOL *tool = MakeTool(kind, fp);
    if (!tool) {
        FileSys.Close(fp);
        return 0;
    }
    int result = tool->SaveImage(image, x, y, w, h, palette);
    FileSys.Close(fp);
    delete tool;
    return result ? 1 : 0;
}
