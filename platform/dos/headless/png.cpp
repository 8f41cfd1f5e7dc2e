// Pictures of the screen as 8-bit palette PNG files.

#include "platform/dos/machine.h"

#include "imagefiles/pngfile.h"

namespace pc::detail
{

bool WritePng(const std::string &file, const Picture &picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    return WritePalettePngFile(file.c_str(), picture.width, picture.height, picture.index.data(), picture.width,
                               &picture.palette[0][0], nullptr);
}

} // namespace pc::detail
