#include <cstring>
#include <new>

#include "drivers/dos/dpmi.h"
#include "drivers/dos/screenblit.h"
#include "drivers/dos/screenwindow.h"
#include "drivers/dos/vgadriver.h"
#include "graphics/image.h"
#include "graphics/rowcopy.h"

namespace
{

constexpr int kRowBytes = 1024;

bool KnownMode(int mode)
{
    return mode >= 0 && mode < NUM_VIDEO_MODES;
}

// VBE calls succeed with AL = 4Fh and AH = 0.
int VbeOk(uint32_t ax)
{
    return (ax & 0xFFFF) == 0x004F;
}

} // namespace

VESADRIVER::VESADRIVER() : vbeInfo(new (std::nothrow) unsigned char[VBEINFO_SIZE]), rowBytes(0) {}

VESADRIVER::~VESADRIVER()
{
    delete[] vbeInfo;
}

int VESADRIVER::DetectVESA()
{
    if (!vbeInfo)
        return 0;
    DPMIREGS regs{};
    regs.eax = 0x4F00;
    regs.edi = 0;
    DPMISREGS sregs;
    DPMIClass::GetSegments(&sregs);
    // The BIOS writes the 512-byte controller information into conventional memory.
    uint16_t selector = 0, segment = 0;
    if (!Dpmi.AllocateDOSMemory(32, &selector, &segment))
        return 0;
    sregs.es = segment;
    Dpmi.Int86x(0x10, &regs, &regs, &sregs);
    int copied = DPMIClass::FarCopy(vbeInfo, selector, 0, 512);
    Dpmi.FreeDOSMemory(selector);
    if (!copied || (regs.eax & 0xFFFF) != 0x004F)
        return 0;
    return std::memcmp(vbeInfo, "VESA", 4) == 0;
}

int VESADRIVER::SetVESAMode(int mode)
{
    return VbeOk(VesaBios(0x4F02, static_cast<uint32_t>(mode), 0, 0));
}

int VESADRIVER::SetVESABank(int bank)
{
    return VbeOk(VesaBios(0x4F05, 0, 0, static_cast<uint32_t>(bank)));
}

int VESADRIVER::SetRowSize(int pixels)
{
    return VbeOk(VesaBios(0x4F06, 0, static_cast<uint32_t>(pixels), 0));
}

int VESADRIVER::SetUp(int mode)
{
    if (!KnownMode(mode))
        return 0;
    const VIDEOMODE &row = VideoModeTable[mode];
    if (!DetectVESA())
        return 0;
    if (!SetVESAMode(row.modeNumber))
        return 0;
    if (!SetVESABank(0))
        return 0;
    if (!SetRowSize(kRowBytes))
        return 0;
    modeIndex = mode;
    width = row.width;
    height = row.height;
    bitsPerPixel = row.bitsPerPixel;
    rowBytes = kRowBytes;
    SetBankedScreen(width, height, kRowBytes);
    Clear(1, 0);
    return 1;
}

void VESADRIVER::Reset()
{
    SetBiosVideoMode(0x03);
    width = VideoModeTable[0].width;
    height = VideoModeTable[0].height;
    bitsPerPixel = VideoModeTable[0].bitsPerPixel;
}

void VESADRIVER::Clear(DISPLAY, int32_t colour)
{
    if (bitsPerPixel == 8)
        ClearBanked(colour);
}

void VESADRIVER::BitBlit(IMAGE *image, int sx, int sy, int w, int h, DISPLAY, int dx, int dy)
{
    CopyBlock(image, sx, sy, w, h, dx, dy);
}

void VESADRIVER::BlitScreen(VSCREEN *vscreen, int sx, int sy, int w, int h, DISPLAY, int dx, int dy)
{
    CopyBlock(vscreen, sx, sy, w, h, dx, dy);
}

void VESADRIVER::CopyBlock(IMAGE *image, int sx, int sy, int w, int h, int dx, int dy)
{
    if (!image)
        return;
    int bits = image->GetBitSize();
    const unsigned char *src = image->SetOffset(sx, sy);
    if (bitsPerPixel != 8)
        return;
    if (IsUnscaled()) {
        if (bits == 8)
            BlitBanked(src, image->GetRowInc(), w, h, dx, dy);
        return;
    }
    if (!CanSample() || w <= 0 || h <= 0 || dx < 0 || dy < 0 || !ScreenWindow())
        return;
    const int32_t step = ScaleStep();
    int64_t offset = int64_t{dy} * rowBytes + dx;
    int bank = static_cast<int>(offset >> 16);
    offset &= 0xFFFF;
    SetVESABank(bank);
    for (int j = 0; j < h; ++j) {
        int64_t n = w < kWindowSize - offset ? w : kWindowSize - offset;
        ScaleRow(ScreenWindow() + offset, src, static_cast<int>(n), 0, step);
        src = image->SetOffset(sx, sy + ScaledSourceRow(j + 1));
        offset += rowBytes;
        if (offset > 0xFFFF) {
            offset &= 0xFFFF;
            SetVESABank(++bank);
        }
    }
    ScreenFrameDone();
}

void VESADRIVER::DrawLine(DISPLAY, int x1, int y1, int x2, int y2, int32_t colour)
{
    if (!ScreenWindow())
        return;
    const unsigned char c = colour & 0xFF;
    const int xstep = x2 < x1 ? -1 : 1;
    const int64_t dx = x2 < x1 ? int64_t{x1} - x2 : int64_t{x2} - x1;
    const int64_t dy = y2 < y1 ? int64_t{y1} - y2 : int64_t{y2} - y1;
    const int64_t count = (dx > dy ? dx : dy) + 1;
    int64_t row = (int64_t{y1} * rowBytes) & 0xFFFF;
    int bank = y1 >> 6;
    SetVESABank(bank);
    unsigned char *window = ScreenWindow();
    auto nextRow = [&] {
        row += rowBytes;
        if (row > 0xFFFF) {
            row &= 0xFFFF;
            SetVESABank(++bank);
            window = ScreenWindow();
        }
    };
    if (dy == 0) {
        FillWindow(window, row + (x1 < x2 ? x1 : x2), count, c);
        return;
    }
    int64_t x = x1;
    int64_t e = 0;
    if (dx > dy) {
        for (int64_t i = 0; i < count; ++i) {
            PutWindow(window, row + x, c);
            e += dy;
            if (e >= dx) {
                nextRow();
                e -= dx;
            }
            x += xstep;
        }
    } else {
        for (int64_t i = 0; i < count; ++i) {
            PutWindow(window, row + x, c);
            e += dx;
            if (e >= dy) {
                x += xstep;
                e -= dy;
            }
            nextRow();
        }
    }
}

void VESADRIVER::DrawRect(DISPLAY context, int x1, int y1, int x2, int y2, int32_t colour)
{
    VGADRIVER::DrawRect(context, x1, y1, x2, y2, colour);
}

void VESADRIVER::FillRect(DISPLAY, int x1, int y1, int x2, int y2, int32_t colour)
{
    if (!ScreenWindow())
        return;
    int64_t offset = (int64_t{y1} * rowBytes + x1) & 0xFFFF;
    int bank = y1 >> 6;
    SetVESABank(bank);
    const int64_t count = int64_t{x2} - x1 + 1;
    for (int64_t y = y1; y <= y2; ++y) {
        FillWindow(ScreenWindow(), offset, count, colour & 0xFF);
        offset += rowBytes;
        if (offset > 0xFFFF) {
            offset &= 0xFFFF;
            SetVESABank(++bank);
        }
    }
}

void VESADRIVER::DrawPixel(DISPLAY, int x, int y, int32_t colour)
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    if (!ScreenWindow())
        return;
    pixelAddress = kWindowBase;
    SetVESABank(y >> 6);
    PutWindow(ScreenWindow(), (int64_t{y} * rowBytes + x) & 0xFFFF, colour & 0xFF);
}

void VESADRIVER::DrawHorizLine(DISPLAY, int x1, int x2, int y, int32_t colour)
{
    if (x1 > x2) {
        int t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y < 0 || y >= height || x2 < 0 || x1 >= width)
        return;
    if (x1 < 0)
        x1 = 0;
    if (x2 > width - 1)
        x2 = width - 1;
    if (!ScreenWindow())
        return;
    SetVESABank(y >> 6);
    FillWindow(ScreenWindow(), (int64_t{y} * rowBytes + x1) & 0xFFFF, int64_t{x2} - x1 + 1, colour & 0xFF);
}
