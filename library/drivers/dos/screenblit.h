#pragma once
// The PC screen movers of the DOS drivers: retrace waits, and the block copies and clears of
// the mode-13h frame buffer and of the banked VESA window. Callers pass raw addresses and byte
// distances, blocks already clipped.

#include <cstdint>

// Waits for count + 1 starts of the vertical retrace (one when count <= 0).
void WaitRetraces(int count);
// Waits for one start of the vertical retrace.
void WaitRetraceOnce();

// Geometry of the banked screen: pixels per row, rows, bytes from one scan line to the next.
void SetBankedScreen(int width, int height, int pitch);
// Copies height rows of width bytes (source rows srcRowInc apart, may be negative) to (dx, dy)
// of the banked screen, switching banks between rows as the window offset carries.
void BlitBanked(const unsigned char *src, int srcRowInc, int width, int height, int dx, int dy);
// Fills the visible part of every scan line of the banked screen with the low byte of colour.
void ClearBanked(int colour);
// Copies height rows of width bytes to (dx, dy) of the mode-13h frame buffer.
void BlitMode13(const unsigned char *src, int srcRowInc, int width, int height, int dx, int dy);

// Where a banked copy starts: the bank and window offset of the byte at (dx, dy), formed as the
// banked routines do (low 16 bits of dy times the low 16 bits of the pitch; dx added to the
// window offset without carrying into the bank).
struct BankPosition {
    uint32_t bank;
    uint32_t offset;
};
BankPosition BankedStart(int dx, int dy, int pitch);

// Moves a window offset from the start of one scan line to the next, pitch bytes on, within
// 16 bits; returns the number of banks the move carried into (1 when the offset wrapped).
inline uint32_t AdvanceWindowOffset(uint32_t &offset, uint32_t pitch)
{
    uint32_t sum = (offset & 0xFFFFu) + pitch;
    offset = sum & 0xFFFFu;
    return sum >> 16;
}
