#include "imagefiles/imagefiletool.h"

#include "graphics/image.h"
#include "imagefiles/streams.h"

#include <cstdarg>
#include <cstring>

thread_local std::string IMAGEFILETOOL::lastReason;

int IMAGEFILETOOL::Refuse(const char *format, ...)
{
    char text[256];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    lastReason = text;
    return 0;
}

std::unique_ptr<FILEREADER> IMAGEFILETOOL::NewReader() const
{
    if (memory)
        return std::make_unique<FILEREADER>(memory, static_cast<int64_t>(memorySize));
    return std::make_unique<FILEREADER>(fp);
}

int IMAGEFILETOOL::CreatePicture(IMAGE *image, int width, int height)
{
    // Sizes not above 0 are left to Create, which refuses them as invalid.
    if (width > 0 && height > 0 && static_cast<int64_t>(width) * height > GetMaxPixels())
        return Refuse("%d x %d pixels: more than the %lld a picture may have", width, height,
                      static_cast<long long>(GetMaxPixels()));
    if (!image->Create(8, width, height))
        return width <= 0 || height <= 0 ? Refuse("a picture of %d x %d pixels", width, height)
                                         : Refuse("no memory for a picture of %d x %d pixels", width, height);
    return 1;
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
