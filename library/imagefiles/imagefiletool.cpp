#include "imagefiles/imagefiletool.h"

#include "graphics/image.h"

#include <cstring>

int IMAGEFILETOOL::CreatePicture(IMAGE *image, int width, int height)
{
    // Sizes not above 0 are left to Create, which refuses them as invalid.
    if (width > 0 && height > 0 && static_cast<int64_t>(width) * height > GetMaxPixels())
        return 0;
    return image->Create(8, width, height);
}

void IMAGEFILETOOL::ClearRows(IMAGE *image, int first, int end)
{
    if (end > image->GetHeight())
        end = image->GetHeight();
    for (int y = first < 0 ? 0 : first; y < end; y++)
        std::memset(image->SetOffset(0, y), 0, static_cast<size_t>(image->GetWidth()));
}

int IMAGEFILETOOL::InsideImage(IMAGE *image, int x, int y, int width, int height)
{
    return image && image->GetBuffer() && image->GetBitSize() == 8 && width > 0 && height > 0 && x >= 0 &&
           y >= 0 && static_cast<int64_t>(x) + width <= image->GetWidth() &&
           static_cast<int64_t>(y) + height <= image->GetHeight();
}
