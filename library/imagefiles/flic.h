#pragma once
// FLICFILE: an FLI or FLC animation held in memory as the raw chunks of its frames, played
// frame by frame into a virtual screen of its own, with the animation's palette in an
// RGBPALETTE of its own. Frames are decoded at play time, so going back means replaying
// from the first frame.

#include "graphics/image.h"
#include "system/root.h"

#include <cstdint>
#include <cstdio>

class FILEREADER;
class RGBPALETTE;

struct FLICCHUNK {
    int32_t size = 0; // including the 6-byte chunk head
    uint16_t type = 0;
    unsigned char *data = nullptr; // size - 6 bytes, owned
};

struct FLICFRAME {
    uint16_t numChunks = 0;
    FLICCHUNK *chunks = nullptr; // owned
};

// Chunk types the player decodes.
enum : int {
    FLI_COLOR256 = 4,
    FLI_SS2 = 7,
    FLI_COLOR = 11,
    FLI_LC = 12,
    FLI_BLACK = 13,
    FLI_BRUN = 15,
    FLI_COPY = 16,
    FLI_PSTAMP = 18,
};

class FLICFILE : public MYOBJECT
{
public:
    FLICFILE();
    ~FLICFILE() override;
    FLICFILE(const FLICFILE &) = delete;
    FLICFILE &operator=(const FLICFILE &) = delete;

    // Reads a whole animation; 1 on success.
    int Load(const char *name);
    // (Re)creates the picture for a display and replays up to the current frame.
    int SetDisplay(DISPLAY display);
    // Decodes the current frame into the picture, then moves on when advance is nonzero.
    int PlayFrame(int advance);
    // Makes frame (clamped to the animation) the next to play, the ones before it decoded.
    void SetFrame(int frame);
    // Applies the colour chunks of the first frame to the palette.
    void GetFirstPalette();

    int ReadHeader();
    int ReadFrame(int index);
    int ReadChunk(FLICCHUNK *chunk);
    void DestroyFrames();

    // Chunk decoders: 0 when the chunk is shorter than its data says or would draw outside
    // the picture.
    int DoColor(RGBPALETTE *palette, FLICCHUNK *chunk, int full);
    int DoLine(IMAGE *image, FLICCHUNK *chunk);
    int DoLineWord(IMAGE *image, FLICCHUNK *chunk);
    int DoBRun(IMAGE *image, FLICCHUNK *chunk);
    int DoCopy(IMAGE *image, FLICCHUNK *chunk);
    int DoBlack(IMAGE *image, FLICCHUNK *chunk);
    int DoPreview(IMAGE *image, FLICCHUNK *chunk);

    int GetNumFrames() const { return numFrames; }
    int GetFrame() const { return currentFrame; }
    VSCREEN *GetImage() const { return image; }
    RGBPALETTE *GetPalette() const { return palette; }
    DISPLAY GetDisplay() const { return display; }
    int GetDefaultSpeed() const { return defaultSpeed; }
    int IsPalChanged() const { return palChanged; }
    void PalProcessed() { palChanged = 0; }
    // 0 for FLI, 1 for FLC.
    int GetKind() const { return kind; }
    int GetWidth() const { return Header16(8); }
    int GetHeight() const { return Header16(10); }
    int GetRepeatLimit() const { return repeatLimit; }
    void SetRepeatLimit(int limit) { repeatLimit = limit; }
    int GetSpeedOverride() const { return speedOverride; }
    void SetSpeedOverride(int speed) { speedOverride = speed; }
    const FLICFRAME *GetFrameRecord(int index) const
    {
        return frames && index >= 0 && index < numFrames ? &frames[index] : nullptr;
    }

    static constexpr int HEADER_SIZE = 128;
    static constexpr int FRAME_HEAD_SIZE = 16;
    static constexpr int CHUNK_HEAD_SIZE = 6;

private:
    int Header16(int at) const { return header[at] | header[at + 1] << 8; }
    void DestroyImage();
    // Makes the picture for the display and replays up to the current frame: the flavour's
    // preparation of the display, then MakeImage.
    int MakeDisplayImage();
    int MakeImage();

    unsigned char header[HEADER_SIZE] = {};
    int kind = 0;
    FLICFRAME *frames = nullptr;
    int numFrames = 0; // frames in the table
    FILE *stream = nullptr;
    FILEREADER *reader = nullptr; // the stream's reader while Load runs
    int currentFrame = 0;
    VSCREEN *image = nullptr;
    RGBPALETTE *palette = nullptr;
    int palChanged = 0;
    DISPLAY display = 0;
    int defaultSpeed = 0;
    int repeatLimit = -1;
    int speedOverride = -1;
};
