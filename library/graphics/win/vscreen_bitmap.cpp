// The bitmap backing of VSCREEN in the Windows flavour: the pixels are those of a
// device-independent section bitmap selected into a memory device context, so a driver can
// copy the whole screen to a window in one block. The bitmap stores its rows bottom to top;
// SetOffset, GetNextRow and the negative GetRowInc hide that from every drawing routine.

#include "graphics/image.h"

#include "platform/win32api.h"

namespace
{

constexpr int HEADER_SIZE = 40;

} // namespace

int VSCREEN::Create(DISPLAY newDisplay, int bits, int newWidth, int newHeight)
{
    display = newDisplay;
    // A negative height would make a top-down bitmap, which the addressing below does not fit.
    if (newWidth <= 0 || newHeight <= 0 || (bits != 8 && bits != 16 && bits != 24) || !bitmapInfo)
        return 0;
    // Creating again replaces the bitmap and context of the last Create.
    Destroy();
    width = newWidth;
    height = newHeight;
    bitsPerPixel = bits;
    GetInfo();
    // Each colour-table entry names the palette index equal to its position: the pixel values
    // are indices into the palette selected where the screen is shown.
    for (int i = 0; i < 256; i++) {
        bitmapInfo[HEADER_SIZE + 2 * i] = static_cast<unsigned char>(i);
        bitmapInfo[HEADER_SIZE + 2 * i + 1] = static_cast<unsigned char>(i >> 8);
    }
    HDC context = reinterpret_cast<HDC>(display);
    void *pixels = nullptr;
    HBITMAP section = CreateDIBSection(context, reinterpret_cast<const BITMAPINFO *>(bitmapInfo),
                                       DIB_PAL_COLORS, &pixels, nullptr, 0);
    HDC memory = section ? CreateCompatibleDC(context) : nullptr;
    if (!section || !pixels || !memory) {
        if (section)
            DeleteObject(section);
        Destroy();
        return 0;
    }
    dibSection = reinterpret_cast<uintptr_t>(section);
    memDisplay = reinterpret_cast<DISPLAY>(memory);
    oldBitmap = reinterpret_cast<uintptr_t>(SelectObject(memory, section));
    data = static_cast<unsigned char *>(pixels);
    // The platform starts every bitmap row on a 4-byte boundary; the row increment is the
    // distance the bitmap really has, so rows of any width line up.
    rowInc = (width * (bitsPerPixel / 8) + 3) / 4 * 4;
    offset = 0;
    SetViewPort(0, 0, width - 1, height - 1);
    return 1;
}

void VSCREEN::Destroy()
{
    if (dibSection) {
        HDC memory = reinterpret_cast<HDC>(memDisplay);
        if (memory) {
            SelectObject(memory, reinterpret_cast<HGDIOBJ>(oldBitmap));
            DeleteObject(reinterpret_cast<HGDIOBJ>(dibSection));
            DeleteDC(memory);
        } else {
            DeleteObject(reinterpret_cast<HGDIOBJ>(dibSection));
        }
        dibSection = 0;
        memDisplay = 0;
        // The pixels went with the bitmap.
        data = nullptr;
    }
    ReleaseBuffer();
    ResetSize();
    SetViewPort(0, 0, 0, 0);
}

// Screen row y lies at (height - 1 - y) * rowInc.
unsigned char *VSCREEN::SetOffset(int x, int y)
{
    offset = x + (height - y - 1) * rowInc;
    return data + offset;
}

unsigned char *VSCREEN::GetNextRow(int direction)
{
    if (direction == ROW_UP)
        offset += rowInc;
    else
        offset -= rowInc;
    return data + offset;
}

int VSCREEN::GetRowInc()
{
    return -rowInc;
}
