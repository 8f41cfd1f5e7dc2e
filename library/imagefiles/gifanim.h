#pragma once
// GIFANIMWRITER: writes a GIF 89a animation of 8-bit frames that share one palette: the
// global colour table, a looping application extension, and per frame a graphic control
// extension with its delay and an image coded by LZWENCODER. A frame after the first is
// stored as the smallest rectangle holding every pixel that changed; within it the pixels
// that did not change may become a transparent index that no changed pixel uses, whichever
// codes smaller, so a small model on a large background gives a small file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class FILEWRITER;
class IMAGE;
class RGBPALETTE;

class GIFANIMWRITER
{
public:
    // Writes to fp from its current position; the stream stays open.
    explicit GIFANIMWRITER(FILE *fp);
    ~GIFANIMWRITER();
    GIFANIMWRITER(const GIFANIMWRITER &) = delete;
    GIFANIMWRITER &operator=(const GIFANIMWRITER &) = delete;

    // Header, screen descriptor, the 256 colours of palette and, when loops is 0 (for
    // ever) or more, the looping extension; loops below 0 writes none (the animation plays
    // once). Sizes from 1 to 65535. 1 on success.
    int Begin(int width, int height, RGBPALETTE *palette, int loops);
    // Appends a frame: image is an 8-bit picture of the size given to Begin, shown for
    // delay hundredths of a second (0 to 65535).
    int AddFrame(IMAGE *image, int delay);
    // Writes the trailer and hands everything to the stream; 1 when every write arrived.
    int End();

    int GetNumFrames() const { return numFrames; }
    // The rectangle the last frame was stored as (left, top, width, height) and whether it
    // used a transparent index.
    void GetLastRect(int *left, int *top, int *width, int *height) const;
    int LastWasTransparent() const { return lastTransparent; }

private:
    // Codes the width x height pixels of rect, row after row, into codes.
    int EncodeRect(const unsigned char *rect, int width, int height, std::vector<unsigned char> *codes);

    std::unique_ptr<FILEWRITER> writer;
    int width = 0;
    int height = 0;
    int numFrames = 0;
    int begun = 0;
    int failed = 0;
    std::vector<unsigned char> shown;  // what a reader shows after the frames so far
    std::vector<unsigned char> frame;  // the new frame's pixels, row after row
    std::vector<unsigned char> opaque; // the changed rectangle as it is
    std::vector<unsigned char> keyed;  // the same with unchanged pixels transparent
    std::vector<unsigned char> codes[2];
    int lastRect[4] = {};
    int lastTransparent = 0;
};
