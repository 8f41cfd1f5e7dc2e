// The routines that address the PC's screen: retrace waits, the mode-13h block copy and the
// banked copies and clears of the VESA window.
#include "drivers/dos/screenblit.h"

#include "drivers/dos/screenwindow.h"
#include "graphics/rowcopy.h"

#include <algorithm>
#include <cstring>

namespace
{

// Banked screen geometry, and the bank the banked routines selected last.
int32_t bankedWidth = 0;
int32_t bankedHeight = 0;
int32_t bankedPitch = 0;
uint32_t currentBank = 0;

constexpr int kMode13Pitch = 320;
constexpr int kInputStatus = 0x3DA;
constexpr int kRetraceBit = 0x08;

void WaitOneRetrace()
{
    // Leave a retrace in progress, then wait for the next one to begin.
    while (PortRead(kInputStatus) & kRetraceBit) {
    }
    while (!(PortRead(kInputStatus) & kRetraceBit)) {
    }
}

// Bytes of a row of width bytes at offset that lie inside the window; a row reaching past the
// window's end is cut there rather than written into the memory behind it.
size_t RowInWindow(uint32_t offset, int width)
{
    int64_t room = kWindowSize - offset;
    return static_cast<size_t>(width < room ? width : room);
}

} // namespace

void WaitRetraces(int count)
{
    if (!ScreenWindow())
        return;
    WaitOneRetrace();
    while (count > 0) {
        --count;
        WaitOneRetrace();
    }
}

void WaitRetraceOnce()
{
    if (!ScreenWindow())
        return;
    WaitOneRetrace();
}

void BlitMode13(const unsigned char *src, int srcRowInc, int width, int height, int dx, int dy)
{
    unsigned char *window = ScreenWindow();
    if (!window || width <= 0 || height <= 0)
        return;
    int64_t offset = int64_t{dy} * kMode13Pitch + dx;
    if (width == kMode13Pitch && srcRowInc == kMode13Pitch && offset >= 0) {
        // Whole rows of a source as wide as the screen: one block.
        int64_t rows = (kWindowSize - offset) / kMode13Pitch;
        if (rows > height)
            rows = height;
        if (rows > 0)
            std::memcpy(window + offset, src, static_cast<size_t>(rows * kMode13Pitch));
        ScreenFrameDone();
        return;
    }
    for (int row = 0; row < height; ++row) {
        // A row that would leave the window ends the copy.
        if (offset < 0 || offset + width > kWindowSize)
            break;
        std::memcpy(window + offset, src, static_cast<size_t>(width));
        src += srcRowInc;
        offset += kMode13Pitch;
    }
    ScreenFrameDone();
}

void SetBankedScreen(int width, int height, int pitch)
{
    bankedWidth = width;
    bankedHeight = height;
    bankedPitch = pitch;
}

void BlitBanked(const unsigned char *src, int srcRowInc, int width, int height, int dx, int dy)
{
    if (!ScreenWindow() || width <= 0 || height <= 0)
        return;
    BankPosition start = BankedStart(dx, dy, bankedPitch);
    currentBank = start.bank;
    SelectWindowBank(currentBank);
    unsigned char *window = ScreenWindow();
    uint32_t offset = start.offset;
    const uint32_t pitch = static_cast<uint32_t>(bankedPitch);
    for (int row = 0; row < height; ++row) {
        std::memcpy(window + offset, src, RowInWindow(offset, width));
        src += srcRowInc;
        if (uint32_t carry = AdvanceWindowOffset(offset, pitch)) {
            currentBank += carry;
            SelectWindowBank(currentBank);
            window = ScreenWindow();
        }
    }
    ScreenFrameDone();
}

void ClearBanked(int colour)
{
    if (!ScreenWindow() || bankedWidth <= 0)
        return;
    // The geometry and the bank are held in locals: the fill of a row may write anywhere as
    // far as the compiler knows, and reloading the globals after every row is measurable.
    const int width = bankedWidth;
    const int height = bankedHeight;
    const uint32_t pitch = static_cast<uint32_t>(bankedPitch);
    const unsigned char fill = static_cast<unsigned char>(colour & 0xFF);
    uint32_t bank = 0;
    currentBank = bank;
    SelectWindowBank(bank);
    unsigned char *window = ScreenWindow();
    uint32_t offset = 0;
    for (int row = 0; row < height;) {
        // The rows up to the next bank switch that lie whole in the window go in one fill;
        // they are counted, not walked row by row.
        const uint32_t first = offset;
        const uint32_t w = static_cast<uint32_t>(width);
        uint32_t count = static_cast<uint32_t>(height - row);
        if (first + w > kWindowSize) {
            count = 0;
        } else if (pitch > 0) {
            const uint32_t fit = (kWindowSize - w - first) / pitch + 1;
            const uint32_t toCarry = (kWindowSize - first + pitch - 1) / pitch;
            count = std::min({count, fit, toCarry});
        }
        int rows = static_cast<int>(count);
        uint32_t carry = 0;
        if (rows > 0) {
            const uint32_t sum = first + count * pitch;
            offset = sum & 0xFFFFu;
            carry = sum >> 16;
            FillRows(window + first, static_cast<long>(pitch), width, rows, fill);
        } else {
            // A row reaching past the window's end is cut there.
            std::memset(window + offset, fill, RowInWindow(offset, width));
            rows = 1;
            carry = AdvanceWindowOffset(offset, pitch);
        }
        row += rows;
        if (carry) {
            bank += carry;
            currentBank = bank;
            SelectWindowBank(bank);
            window = ScreenWindow();
        }
    }
    ScreenFrameDone();
}

BankPosition BankedStart(int dx, int dy, int pitch)
{
    uint32_t product = (static_cast<uint32_t>(dy) & 0xFFFFu) * (static_cast<uint32_t>(pitch) & 0xFFFFu);
    return BankPosition{product >> 16, ((product & 0xFFFFu) + static_cast<uint32_t>(dx)) & 0xFFFFu};
}
