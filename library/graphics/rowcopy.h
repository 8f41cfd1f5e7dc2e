#pragma once
// The row copies of the library's block copies: with a transparent colour and with a
// horizontal scale; plain row copies and the exchange of two rows.

// Copies count bytes, leaving every destination byte whose source byte equals key.
void CopyRowTransparent(unsigned char *dst, const unsigned char *src, int count, unsigned char key);

// CopyRowTransparent for each of rows rows, dstPitch and srcPitch bytes apart (may be
// negative), the build's copy chosen once for all of them.
void CopyRowsTransparent(unsigned char *dst, long dstPitch, const unsigned char *src, long srcPitch, int count,
                         int rows, unsigned char key);

// Writes count bytes: dst[0] = src[0], then dst[k] = src[acc >> 16] with a 32-bit unsigned
// accumulator that starts at start and grows by step (16.16 source bytes per destination
// byte) before each further byte.
void ScaleRow(unsigned char *dst, const unsigned char *src, int count, unsigned start, int step);

// Fills width bytes of each of rows rows, pitch bytes apart (may be negative), with colour.
void FillRows(unsigned char *dst, long pitch, int width, int rows, unsigned char colour);

// Exchanges count bytes of rows a and b, which do not overlap: each byte read once and
// written once, as a copy of both would be.
void SwapRows(unsigned char *a, unsigned char *b, int count);

// Copies width bytes of each of rows rows, from src on, srcPitch bytes apart, to dst on,
// dstPitch bytes apart (either may be negative); no source row overlaps a destination row.
// For the many short rows of a picture: faster there than the C library's copy a row.
void CopyRows(unsigned char *dst, long dstPitch, const unsigned char *src, long srcPitch, int width, int rows);
