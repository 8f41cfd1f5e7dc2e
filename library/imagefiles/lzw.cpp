#include "imagefiles/lzw.h"

#include <cstring>
#include <new>

int LZWENCODER::InitEncoding(int minCodeSize)
{
    if (minCodeSize < 2 || minCodeSize > 8)
        return 0;
    tables.reset(new (std::nothrow) Tables);
    if (!tables)
        return 0;
    initCodeSize = minCodeSize + 1;
    clearCode = 1 << minCodeSize;
    endCode = clearCode + 1;
    InitTable();
    blockLength = 0;
    bitBuffer = 0;
    bitCount = 0;
    pending = -1;
    pixelsIn = 0;
    bitsOut = 0;
    clears = 0;
    PutCode(clearCode);
    return 1;
}

void LZWENCODER::InitTable()
{
    std::memset(tables.get(), 0xFF, sizeof(Tables)); // every entry -1
    codeSize = initCodeSize;
    nextCode = clearCode + 2;
    limit = 1 << codeSize;
}

int LZWENCODER::FindStr(int prefix, int ch)
{
    const int16_t *code = tables->code, *prefixes = tables->prefix, *suffixes = tables->suffix;
    int index = prefix ^ (ch << 4);
    int step = index == 0 ? 1 : MAX_CODES - index;
    for (int probes = 0; probes < 2 * MAX_CODES; probes++) {
        if (code[index] == -1 || (prefixes[index] == prefix && suffixes[index] == ch))
            return index;
        index -= step;
        if (index < 0) {
            while (index < 0)
                index += MAX_CODES;
            step++;
        }
    }
    // A probe sequence that keeps missing: look the pair up slot by slot, else take the
    // first free slot. The table never holds more strings than it has slots.
    int free = -1;
    for (index = 0; index < MAX_CODES; index++) {
        if (code[index] == -1) {
            if (free < 0)
                free = index;
        } else if (prefixes[index] == prefix && suffixes[index] == ch) {
            return index;
        }
    }
    return free;
}

void LZWENCODER::AddNewString(int prefix, int ch, int slot)
{
    tables->code[slot] = static_cast<int16_t>(nextCode);
    tables->prefix[slot] = static_cast<int16_t>(prefix);
    tables->suffix[slot] = static_cast<int16_t>(ch);
    nextCode++;
}

void LZWENCODER::Encode(const unsigned char *pixels, int count)
{
    if (!tables || count <= 0)
        return;
    int i = 0;
    if (pending < 0)
        pending = pixels[i++];
    const int16_t *code = tables->code;
    for (; i < count; i++) {
        const int c = pixels[i];
        const int slot = FindStr(pending, c);
        if (code[slot] != -1) {
            pending = code[slot];
            continue;
        }
        if (deferClear && nextCode >= MAX_CODES) {
            PutCode(pending);
            pending = c;
            CheckFullTable(pixelsIn + i);
            continue;
        }
        AddNewString(pending, c, slot);
        PutCode(pending);
        pending = c;
        if (deferClear && nextCode >= MAX_CODES) {
            // Just filled: the first stretch starts here.
            stretchPixel = pixelsIn + i;
            stretchBits = bitsOut;
            bestRate = -1.0;
            continue;
        }
        // The code just assigned decides: at the limit the codes grow a bit, and once the
        // table is full it starts again after a clear code of the full width.
        if (nextCode - 1 >= limit) {
            if (codeSize >= MAX_CODE_SIZE) {
                PutCode(clearCode);
                InitTable();
                clears++;
            } else {
                codeSize++;
                limit <<= 1;
            }
        }
    }
    pixelsIn += count;
}

void LZWENCODER::CheckFullTable(int64_t position)
{
    // Stretches of this many pixels: long enough to smooth the rate, short enough to notice a
    // change of picture soon.
    constexpr int64_t STRETCH = 1024;
    if (position - stretchPixel < STRETCH)
        return;
    const double rate =
        static_cast<double>(bitsOut - stretchBits) / static_cast<double>(position - stretchPixel);
    stretchPixel = position;
    stretchBits = bitsOut;
    if (bestRate >= 0.0 && rate > bestRate) {
        PutCode(clearCode);
        InitTable();
        clears++;
        return;
    }
    if (bestRate < 0.0 || rate < bestRate)
        bestRate = rate;
}

void LZWENCODER::Finish()
{
    if (!tables)
        return;
    if (pending >= 0)
        PutCode(pending);
    PutCode(endCode);
    FlushAll();
    pending = -1;
}

void LZWENCODER::PutCode(int code)
{
    bitsOut += codeSize;
    bitBuffer |= static_cast<uint32_t>(code) << bitCount;
    bitCount += codeSize;
    while (bitCount >= 8)
        PutByte();
}

void LZWENCODER::PutByte()
{
    block[1 + blockLength++] = static_cast<unsigned char>(bitBuffer);
    bitBuffer >>= 8;
    bitCount = bitCount > 8 ? bitCount - 8 : 0;
    if (blockLength == 255) {
        block[0] = 255;
        sink->PutBlock(block, 256);
        blockLength = 0;
    }
}

void LZWENCODER::FlushAll()
{
    if (bitCount > 0)
        PutByte();
    // An empty last sub-block would read as the block terminator, with the real one after
    // it left as a stray byte: only a block with data is handed over.
    if (blockLength > 0) {
        block[0] = static_cast<unsigned char>(blockLength);
        sink->PutBlock(block, blockLength + 1);
    }
    blockLength = 0;
}
