#pragma once
// Access of the screen movers and the DOS drivers to the PC's display hardware: the 64 KiB
// frame-buffer window at linear address 0xA0000, the VGA ports and the video BIOS.

#include <cstdint>
#include <cstring>

constexpr uint32_t kWindowBase = 0xA0000;
constexpr int64_t kWindowSize = 0x10000;

// Host address of the window as the PC shows it now (the current bank in the VESA modes);
// null without the hardware. Fetch it again after every bank switch.
unsigned char *ScreenWindow();

void PortWrite(int port, int value);
int PortRead(int port);

// Video BIOS function 00h: sets the video mode.
void SetBiosVideoMode(int mode);
// A VESA BIOS call through interrupt 10h; returns AX after the call.
uint32_t VesaBios(uint32_t ax, uint32_t bx, uint32_t cx, uint32_t dx);
// VBE function 4F05h on window A; the BIOS result is ignored.
void SelectWindowBank(uint32_t bank);

// Tells the PC that a picture is complete (headless runs count frames by it).
void ScreenFrameDone();

// Writes that would fall outside the window are dropped, so a block or run that strays past the
// window never reaches the memory behind it.
inline void PutWindow(unsigned char *window, int64_t offset, unsigned char colour)
{
    if (offset >= 0 && offset < kWindowSize)
        window[offset] = colour;
}

inline void FillWindow(unsigned char *window, int64_t offset, int64_t count, unsigned char colour)
{
    if (offset < 0) {
        count += offset;
        offset = 0;
    }
    if (count > kWindowSize - offset)
        count = kWindowSize - offset;
    if (count > 0)
        std::memset(window + offset, colour, static_cast<size_t>(count));
}
