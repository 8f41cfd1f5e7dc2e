#include "imagefiles/lzw.h"

#include <cstring>
#include <new>

namespace
{

// The slot a string's key hashes to first; the table is probed onwards from there.
inline int HashIndex(uint32_t key, int size)
{
    return static_cast<int>((key * 2654435761u) >> 19) & (size - 1);
}

inline uint32_t Key(int prefix, int ch)
{
    return (static_cast<uint32_t>(prefix) << 8 | static_cast<uint32_t>(ch)) + 1;
}

// Stretches of this many pixels judge a full table: long enough to smooth the rate, short
// enough to notice a change of picture soon.
constexpr int64_t STRETCH = 1024;

} // namespace

int LZWENCODER::InitEncoding(int minCodeSize)
{
    if (minCodeSize < 2 || minCodeSize > 8)
        return 0;
    hash.reset(new (std::nothrow) HashSlot[HASH_SIZE]);
    if (!hash)
        return 0;
    state = State{};
    state.initCodeSize = minCodeSize + 1;
    state.clearCode = 1 << minCodeSize;
    state.endCode = state.clearCode + 1;
    InitTable();
    pixelsIn = 0;
    clears = 0;
    PutCode(state.clearCode);
    return 1;
}

void LZWENCODER::InitTable()
{
    std::memset(hash.get(), 0, sizeof(HashSlot) * HASH_SIZE); // every slot free
    state.codeSize = state.initCodeSize;
    state.nextCode = state.clearCode + 2;
    state.limit = 1 << state.codeSize;
}

int LZWENCODER::FindStr(int prefix, int ch)
{
    // The table never holds more than 4096 strings in its 8192 slots, so a free slot is
    // always found.
    if (!hash)
        return -1;
    const uint32_t key = Key(prefix, ch);
    int index = HashIndex(key, HASH_SIZE);
    while (hash[index].key != 0 && hash[index].key != key)
        index = (index + 1) & (HASH_SIZE - 1);
    return index;
}

void LZWENCODER::AddNewString(int prefix, int ch, int slot)
{
    if (!hash || slot < 0 || slot >= HASH_SIZE)
        return;
    hash[slot].key = Key(prefix, ch);
    hash[slot].code = state.nextCode++;
}

void LZWENCODER::Encode(const unsigned char *pixels, int count)
{
    if (!hash || count <= 0)
        return;
    HashSlot *const slots = hash.get();
    unsigned char *const data = block + 1;
    State s = state;
    // The codes go out least significant bit first, in sub-blocks of 255 bytes.
    auto put = [&](int code) {
        s.bitBuffer |= static_cast<uint32_t>(code) << s.bitCount;
        s.bitCount += s.codeSize;
        s.bitsOut += s.codeSize;
        while (s.bitCount >= 8) {
            data[s.blockLength++] = static_cast<unsigned char>(s.bitBuffer);
            s.bitBuffer >>= 8;
            s.bitCount -= 8;
            if (s.blockLength == 255) {
                block[0] = 255;
                sink->PutBlock(block, 256);
                s.blockLength = 0;
            }
        }
    };
    auto clear = [&] {
        put(s.clearCode);
        std::memset(slots, 0, sizeof(HashSlot) * HASH_SIZE);
        s.codeSize = s.initCodeSize;
        s.nextCode = s.clearCode + 2;
        s.limit = 1 << s.codeSize;
        clears++;
    };
    int i = 0;
    if (s.pending < 0)
        s.pending = pixels[i++];
    for (; i < count; i++) {
        const int c = pixels[i];
        const uint32_t key = Key(s.pending, c);
        int index = HashIndex(key, HASH_SIZE);
        while (slots[index].key != 0 && slots[index].key != key)
            index = (index + 1) & (HASH_SIZE - 1);
        if (slots[index].key == key) {
            s.pending = slots[index].code; // the string grows
            continue;
        }
        if (deferClear && s.nextCode >= MAX_CODES) {
            // A full table that is kept: no new string, and a look at how well it codes.
            put(s.pending);
            s.pending = c;
            const int64_t position = pixelsIn + i;
            if (position - stretchPixel >= STRETCH) {
                const double rate = static_cast<double>(s.bitsOut - stretchBits) /
                                    static_cast<double>(position - stretchPixel);
                stretchPixel = position;
                stretchBits = s.bitsOut;
                if (bestRate >= 0.0 && rate > bestRate)
                    clear();
                else if (bestRate < 0.0 || rate < bestRate)
                    bestRate = rate;
            }
            continue;
        }
        slots[index].key = key;
        slots[index].code = s.nextCode++;
        put(s.pending);
        s.pending = c;
        if (deferClear && s.nextCode >= MAX_CODES) {
            // Just filled: the first stretch starts here.
            stretchPixel = pixelsIn + i;
            stretchBits = s.bitsOut;
            bestRate = -1.0;
            continue;
        }
        // After the code just assigned reaches the limit the codes widen; at 12 bits the
        // table is cleared instead, before code 4096 is ever written.
        if (s.nextCode - 1 >= s.limit) {
            if (s.codeSize >= MAX_CODE_SIZE) {
                clear();
            } else {
                s.codeSize++;
                s.limit <<= 1;
            }
        }
    }
    state = s;
    pixelsIn += count;
}

void LZWENCODER::Finish()
{
    if (!hash)
        return;
    if (state.pending >= 0)
        PutCode(state.pending);
    PutCode(state.endCode);
    FlushAll();
    state.pending = -1;
}

void LZWENCODER::PutCode(int code)
{
    state.bitBuffer |= static_cast<uint32_t>(code) << state.bitCount;
    state.bitCount += state.codeSize;
    state.bitsOut += state.codeSize;
    while (state.bitCount >= 8)
        PutByte();
}

void LZWENCODER::PutByte()
{
    block[1 + state.blockLength++] = static_cast<unsigned char>(state.bitBuffer);
    state.bitBuffer >>= 8;
    state.bitCount = state.bitCount > 8 ? state.bitCount - 8 : 0;
    if (state.blockLength == 255) {
        block[0] = 255;
        sink->PutBlock(block, 256);
        state.blockLength = 0;
    }
}

void LZWENCODER::FlushAll()
{
    if (state.bitCount > 0)
        PutByte();
    // An empty last sub-block would read as the block terminator, with the real one after
    // it left as a stray byte: only a block with data is handed over.
    if (state.blockLength > 0) {
        block[0] = static_cast<unsigned char>(state.blockLength);
        sink->PutBlock(block, state.blockLength + 1);
    }
    state.blockLength = 0;
}
