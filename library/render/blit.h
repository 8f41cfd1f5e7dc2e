#pragma once
// Byte movers of the library: retrace waits, row copies with a transparent colour or a
// horizontal scale, and the block copies and clears of the mode-13h frame buffer and of the
// banked VESA window. Callers pass raw addresses and byte distances, blocks already clipped.

#include <cstdint>

// Copies count bytes, leaving every destination byte whose source byte equals key.
void CopyRowTransparent(unsigned char *dst, const unsigned char *src, int count, unsigned char key);

// Writes count bytes: dst[0] = src[0], then dst[k] = src[acc >> 16] with a 32-bit unsigned
// accumulator that starts at start and grows by step (16.16 source bytes per destination
// byte) before each further byte.
void ScaleRow(unsigned char *dst, const unsigned char *src, int count, unsigned start, int step);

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
