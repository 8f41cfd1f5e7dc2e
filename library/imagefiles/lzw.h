#pragma once
// LZWENCODER: the GIF flavour of LZW with variable-length codes of up to 12 bits, a hashed
// string table and the output packed into sub-blocks of at most 255 bytes. GIFFILETOOL writes
// its still images with it and GIFANIMWRITER the frames of an animation; both hand it the
// pixels row by row, and a string runs on from one row into the next.
//
// By default a full table is cleared at once; the animation writer may keep it for as long
// as it codes well.

#include <cstdint>
#include <memory>

// Where an encoder's sub-blocks go: each call gets one block, its length byte first.
class LZWSINK
{
public:
    virtual ~LZWSINK() = default;
    virtual void PutBlock(const unsigned char *block, int size) = 0;
};

class LZWENCODER
{
public:
    explicit LZWENCODER(LZWSINK *output) : sink(output) {}
    LZWENCODER(const LZWENCODER &) = delete;
    LZWENCODER &operator=(const LZWENCODER &) = delete;

    // Starts a code stream for pixels below 1 << minCodeSize (2 to 8): allocates the
    // tables and puts the clear code. 0 when the size is out of range or memory is short.
    int InitEncoding(int minCodeSize);
    // Nonzero: once the table is full it is kept, adding no strings, and cleared only when
    // a stretch of pixels codes worse than the best stretch since it filled up. Zero (the
    // default): cleared as soon as it is full.
    void SetDeferredClear(int on) { deferClear = on; }
    // Appends count pixels to the stream.
    void Encode(const unsigned char *pixels, int count);
    // Puts the pending string and the end code and hands over the last sub-block.
    void Finish();

    // The steps of the coder.
    void InitTable();
    // The hash slot of the string (prefix, ch): the slot holding it, or the free one where it
    // belongs; -1 before InitEncoding.
    int FindStr(int prefix, int ch);
    void AddNewString(int prefix, int ch, int slot);
    void PutCode(int code);
    void PutByte();
    void FlushAll();

    // Clear codes put after the first, at a full table.
    int GetNumClears() const { return clears; }

    static constexpr int MAX_CODES = 4096;
    static constexpr int MAX_CODE_SIZE = 12;

private:
    // A string's slot: a key of (prefix << 8 | character) + 1, 0 when free.
    struct HashSlot {
        uint32_t key;
        int32_t code;
    };
    static constexpr int HASH_SIZE = 8192;

    // The running state, kept in one record so that the pixel loop can work on a local copy
    // (its stores into the sub-block could otherwise alias every field).
    struct State {
        int codeSize = 0;
        int initCodeSize = 0;
        int clearCode = 0;
        int endCode = 0;
        int nextCode = 0;
        int limit = 0;
        int pending = -1;       // the code of the string being extended, -1 before a pixel
        uint32_t bitBuffer = 0; // bits not yet written, least significant first
        int bitCount = 0;
        int blockLength = 0;
        int64_t bitsOut = 0;
    };

    LZWSINK *sink;
    std::unique_ptr<HashSlot[]> hash;
    State state;
    unsigned char block[256]; // the length byte and up to 255 bytes

    // Watching a full table: the pixels coded before the current Encode call, where the
    // current stretch started (pixel and bits) and the best rate (bits per pixel) of a
    // stretch since the table filled, below 0 before the first.
    int deferClear = 0;
    int clears = 0;
    int64_t pixelsIn = 0;
    int64_t stretchPixel = 0;
    int64_t stretchBits = 0;
    double bestRate = -1.0;
};
