#pragma once
// IMAGE, the library's in-memory picture, and VSCREEN, the virtual screen a whole frame is
// drawn into before a display driver copies it to the display. All pixel access goes through
// SetOffset, GetNextRow and the signed GetRowInc, so drawing code works the same on top-down
// memory buffers and bottom-up bitmaps.

#include "system/root.h"

#include <cstdint>
#include <cstdio>

// A display context handle: the window's device context under Windows, ignored on DOS.
using DISPLAY = uintptr_t;

// Directions of GetNextRow.
enum : int {
    ROW_UP = 1,   // to the row above (y - 1)
    ROW_DOWN = 2, // to the row below (y + 1)
};

// A rectangle whose four edges are all inclusive: one pixel wide means left == right.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class IMAGE : public RESOURCE
{
public:
    IMAGE();
    ~IMAGE() override;

    int WriteData(FILE *target) override;
    int ReadData(FILE *source) override;

    // A new picture of 8, 16 or 24 bits per pixel, pixels not cleared. Bad arguments record
    // ERR_INVALID and keep the old picture; a failed allocation records ERR_NO_MEMORY and
    // leaves the image empty.
    virtual int Create(int bits, int width, int height);
    virtual void Destroy();
    // Moves the row cursor to byte column x of row y and returns its address. No bounds
    // are checked: callers clip against the view port first.
    virtual unsigned char *SetOffset(int x, int y);
    // Moves the row cursor one row (ROW_DOWN: the row below) and returns its address.
    virtual unsigned char *GetNextRow(int direction);
    // Signed byte distance from a pixel to the pixel below it.
    virtual int GetRowInc();
    // Fills the whole buffer with the low byte of colour, ignoring the view port.
    virtual void Clear(int colour);

    // Orders the corners and clamps them into the picture. An empty picture gives
    // (-1, -1, -1, -1), which no clipping lets anything through.
    void SetViewPort(int left, int top, int right, int bottom);

    unsigned char *GetBuffer() const { return data; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBitSize() const { return bitsPerPixel; }
    int GetBytesPerRow() const { return rowInc; }
    Rect GetViewPort() const { return viewPort; }
    // The colour index that copies skip, -1 for none.
    int GetTransparentColor() const { return transparentColor; }
    void SetTransparentColor(int colour) { transparentColor = colour; }

protected:
    // 8, 16 or 24 bits per pixel and a size of at least one pixel.
    static bool ValidSize(int bits, int width, int height);
    // Destroys the old picture and allocates a new one of valid arguments: the common part
    // of both memory-backed Create operations.
    int MakePicture(int bits, int width, int height);
    // Allocates the buffer for the current rowInc and height; 0 when that cannot be had.
    int AllocateBuffer();
    // Releases the buffer if this image owns it and forgets the pointer.
    void ReleaseBuffer();
    // Forgets the picture's size, as after Destroy.
    void ResetSize();

    unsigned char *data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowInc = 0;
    int32_t bitsPerPixel = 0;
    int32_t offset = 0;
    Rect viewPort = {-1, -1, -1, -1};
    int32_t transparentColor = -1;

private:
    // The allocation that data lies in, null when data is not owned (the frame buffer).
    void *block = nullptr;
};

class VSCREEN : public IMAGE
{
public:
    VSCREEN();
    ~VSCREEN() override;

    // A virtual screen is created with its display: this form does nothing.
    int Create(int bits, int width, int height) override;
    virtual int Create(DISPLAY display, int bits, int width, int height);
    void Destroy() override;
    unsigned char *SetOffset(int x, int y) override;
    unsigned char *GetNextRow(int direction) override;
    int GetRowInc() override;

    // Nonzero makes the next Create (DOS) draw straight into the VGA frame buffer.
    void SetDebugFlag(int flag) { debugFlag = flag; }
    // Fills the 40-byte bitmap information header of bitmapInfo and returns the block
    // (header and 256 colour entries); null if the block could not be allocated.
    unsigned char *GetInfo();
    DISPLAY GetDisplay() const { return display; }
    // Windows flavour: the memory device context that holds the screen's bitmap (0 without one).
    DISPLAY GetMemDisplay() const { return memDisplay; }

    // Size of bitmapInfo: the 40-byte header and 256 four-byte colour entries.
    static constexpr int INFO_SIZE = 40 + 256 * 4;

protected:
    DISPLAY display = 0;
    // Windows flavour: the memory device context, the section bitmap that owns the pixels and
    // the object the context held before the bitmap was selected.
    DISPLAY memDisplay = 0;
    uintptr_t dibSection = 0;
    uintptr_t oldBitmap = 0;
    unsigned char *bitmapInfo = nullptr;
    int32_t debugFlag = 0;
};
