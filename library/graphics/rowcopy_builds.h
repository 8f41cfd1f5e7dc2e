#pragma once
// The row copies of rowcopy.cpp in each instruction-set build (builds.h); rowcopy.cpp calls
// the build the processor runs. Each is given rows that do not overlap.

struct RowCopies {
    // CopyRowTransparent, count >= 1.
    void (*transparent)(unsigned char *dst, const unsigned char *src, int count, unsigned char key);
    // dst[k] = src[k >> 1] for k = 0 ... count - 1: every source byte twice.
    void (*doubled)(unsigned char *dst, const unsigned char *src, int count);
    // FillRows, width and rows >= 1.
    void (*fill)(unsigned char *dst, long pitch, int width, int rows, unsigned char colour);
    // SwapRows, count >= 1.
    void (*swap)(unsigned char *a, unsigned char *b, int count);
    // CopyRows, width and rows >= 1.
    void (*copy)(unsigned char *dst, long dstPitch, const unsigned char *src, long srcPitch, int width, int rows);
};

// Plain C, which the compiler may vectorise for the base instruction set.
extern const RowCopies PlainRowCopies;
// The plain fill: memset row by row.
void FillRowsBySet(unsigned char *dst, long pitch, int width, int rows, unsigned char colour);
// 256-bit vectors (the wide build) and 512-bit masked stores and byte permutes (the masked
// build); absent where the compiler has no such target.
extern const RowCopies *const WideRowCopies;
extern const RowCopies *const MaskedRowCopies;
