#pragma once
// The row copies of the library's block copies: with a transparent colour and with a
// horizontal scale.

// Copies count bytes, leaving every destination byte whose source byte equals key.
void CopyRowTransparent(unsigned char *dst, const unsigned char *src, int count, unsigned char key);

// Writes count bytes: dst[0] = src[0], then dst[k] = src[acc >> 16] with a 32-bit unsigned
// accumulator that starts at start and grows by step (16.16 source bytes per destination
// byte) before each further byte.
void ScaleRow(unsigned char *dst, const unsigned char *src, int count, unsigned start, int step);

// Fills width bytes of each of rows rows, pitch bytes apart (may be negative), with colour.
void FillRows(unsigned char *dst, long pitch, int width, int rows, unsigned char colour);
