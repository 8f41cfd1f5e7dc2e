#pragma once
// FLICWRITER: writes an FLC (or a 320 x 200 FLI) animation that FLICFILE plays. The first
// frame carries the colours and a run-length picture; every later frame holds only what
// changed: a colour chunk when the palette did, then a line delta (word-oriented in FLC,
// byte-oriented in FLI and in FLC files of odd width), or a run-length picture where that is
// smaller. End appends the ring frame, which leads from the last frame back to the first,
// and fills in the header.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class FILEWRITER;
class IMAGE;
class RGBPALETTE;

enum : int {
    FLIC_FLI = 0, // 320 x 200, 64-level colours, speed in 1/70 s
    FLIC_FLC = 1, // any size, 256-level colours, speed in milliseconds
};

class FLICWRITER
{
public:
    // Writes to fp from its start; the stream stays open and must allow seeking back.
    explicit FLICWRITER(FILE *fp);
    ~FLICWRITER();
    FLICWRITER(const FLICWRITER &) = delete;
    FLICWRITER &operator=(const FLICWRITER &) = delete;

    // kind is FLIC_FLI or FLIC_FLC; delay is the time per frame in milliseconds. An FLI is
    // 320 x 200; an FLC from 1 x 1 to MAX_SIDE x MAX_SIDE. 1 on success.
    int Begin(int kind, int width, int height, int delay);
    // Appends a frame: an 8-bit picture of the begun size and its colours.
    int AddFrame(IMAGE *image, RGBPALETTE *palette);
    // The ring frame and the header; 1 when every write arrived. At least one frame.
    int End();

    int GetNumFrames() const { return numFrames; }
    // The header's speed field for the begun kind and delay.
    int GetSpeed() const { return speed; }

    static constexpr int MAX_SIDE = 16384;
    static constexpr int MAX_FRAMES = 0x7FFF;

    // Chunk bodies (without their 6-byte head), appended to out; exposed for tests.
    // A run-length picture of width x height pixels.
    static void EncodeBRun(const unsigned char *pixels, int width, int height,
                           std::vector<unsigned char> *out);
    // Byte-oriented line delta from before to now; nothing is appended when they are equal.
    static void EncodeLC(const unsigned char *before, const unsigned char *now, int width, int height,
                         std::vector<unsigned char> *out);
    // Word-oriented line delta (even width); nothing is appended when they are equal.
    static void EncodeSS2(const unsigned char *before, const unsigned char *now, int width, int height,
                          std::vector<unsigned char> *out);
    // Colour packets for the entries of now that differ from before (all when before is
    // null); full is 1 for 256 levels, 0 for 64. Nothing is appended when none differs.
    static void EncodeColors(const unsigned char *before, const unsigned char *now, int full,
                             std::vector<unsigned char> *out);

private:
    // Writes one frame that turns (beforePixels, beforeColours) into (pixels, colours);
    // before is null for the first frame.
    void WriteFrame(const unsigned char *beforePixels, const unsigned char *beforeColours,
                    const unsigned char *pixels, const unsigned char *colours);
    void PutChunk(int type, const std::vector<unsigned char> &body);

    std::unique_ptr<FILEWRITER> writer;
    int kind = FLIC_FLC;
    int width = 0;
    int height = 0;
    int speed = 0;
    int numFrames = 0;
    int begun = 0;
    int failed = 0;
    int64_t frameOffset[2] = {};                         // file offsets of the first two frames
    std::vector<unsigned char> first, previous, current; // pixels
    unsigned char firstColours[768], previousColours[768], currentColours[768];
    std::vector<unsigned char> frameBody; // the chunks of a frame
    std::vector<unsigned char> chunk;
    std::vector<unsigned char> alternative;
    int frameChunks = 0;
};
