// GRAFIX: image files, by the image file tools' type.

#include <cstdint>

#include "grafix/grafix.h"
#include "imagefiles/imagefile.h"

int GRAFIX::GetImageFileType(FILE *fp)
{
    return ImageFileType(fp);
}

int GRAFIX::LoadImage(const char *name, IMAGE *image, RGBPALETTE *palette)
{
    return LoadImageFile(name, image, palette);
}

int GRAFIX::SaveImage(const char *name, int type, IMAGE *image, int x, int y, int w, int h,
                      RGBPALETTE *palette)
{
    // Everything that can refuse the save is settled before the file is created, so that a
    // refused save leaves an existing file as it was.
    int16_t kind = static_cast<int16_t>(type);
    if (!name || !image || !image->GetBuffer() || !IsImageFileType(kind))
        return 0;
    Rect port = image->GetViewPort();
    if (!ClipRect(&port, &x, &y, &w, &h))
        return 0;
    return SaveImageFile(name, kind, image, x, y, w, h, palette);
}
