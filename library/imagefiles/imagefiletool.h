#pragma once
// IMAGEFILETOOL: the common base of the still-image file tools. A tool reads one image from,
// or writes one image to, a stream its creator opened and will close; a tool made on a file's
// bytes in memory reads from them without a stream (and cannot write).

#include "system/root.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class FILEREADER;
class IMAGE;
class RGBPALETTE;

class IMAGEFILETOOL : public MYOBJECT
{
public:
    explicit IMAGEFILETOOL(FILE *stream) : fp(stream) {}
    // On the size bytes at data, which must stay while the tool reads.
    IMAGEFILETOOL(const void *data, size_t size) : fp(nullptr), memory(data), memorySize(size) {}

    // (Re)creates image as an 8-bit picture of the file's size and reads it; the colours
    // go to palette unless it is null. 1 on success, 0 on failure.
    virtual int LoadImage(IMAGE *image, RGBPALETTE *palette) = 0;
    // Writes the width x height rectangle whose top-left pixel is (x, y), already clipped
    // to the image by the caller. 1 on success, 0 on failure.
    virtual int SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette) = 0;

    // The largest picture a tool or the animation player creates from a file's header
    // (64 Mi pixels unless changed): a header alone must not be able to claim all of memory.
    static constexpr int64_t DEFAULT_MAX_PIXELS = int64_t{1} << 26;
    static int64_t GetMaxPixels() { return maxPixels; }
    static void SetMaxPixels(int64_t pixels) { maxPixels = pixels; }

    // Why the last load or save that failed on this thread failed, for the person's message
    // ("24-bit BMP: only 1, 4 and 8 bits per pixel are read"); empty when no tool said.
    static const char *LastReason() { return lastReason.c_str(); }
    static void SetLastReason(const char *text) { lastReason = text ? text : ""; }

protected:
    // Creates the 8-bit picture for a file's size: 0 for sizes not above 0, sizes over
    // the pixel limit and failed allocations.
    static int CreatePicture(IMAGE *image, int width, int height);
    // 1 when image is an 8-bit picture holding the whole width x height rectangle at (x, y).
    static int InsideImage(IMAGE *image, int x, int y, int width, int height);
    // Sets rows first to end - 1 to 0: the rows a short file does not supply.
    static void ClearRows(IMAGE *image, int first, int end);

    // Records why the load is refused and returns 0, for "return Refuse(...)".
    static int Refuse(const char *format, ...) __attribute__((format(printf, 1, 2)));

    // A reader on the tool's stream or bytes.
    std::unique_ptr<FILEREADER> NewReader() const;

    FILE *fp;

private:
    const void *memory = nullptr;
    size_t memorySize = 0;
    static inline int64_t maxPixels = DEFAULT_MAX_PIXELS;
    // Defined in imagefiletool.cpp: MinGW-w64 gives an inline thread_local one initialiser per
    // file, which the linker refuses.
    static thread_local std::string lastReason;
};
