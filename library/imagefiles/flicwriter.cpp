#include "imagefiles/flicwriter.h"

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/flic.h"
#include "imagefiles/streams.h"

#include <climits>
#include <cstring>

namespace
{

constexpr int MAGIC_FLI = 0xAF11;
constexpr int MAGIC_FLC = 0xAF12;
constexpr int FRAME_TYPE = 0xF1FA;

using Bytes = std::vector<unsigned char>;

void Put16(Bytes *out, unsigned value)
{
    out->push_back(static_cast<unsigned char>(value));
    out->push_back(static_cast<unsigned char>(value >> 8));
}

// How the line coders decide between packets; the costs in bytes of the choices.
struct PACKING {
    int minRun;  // a run of this many equal units becomes a repeat packet
    int gapJoin; // an unchanged gap of this many units ends a copy packet
};
constexpr PACKING TIGHT = {4, 3};
// Copies only, gaps included: the fewest packets a line can take.
constexpr PACKING FEWEST = {INT_MAX, INT_MAX};

// One line of a delta in units of K bytes (1: pixels, 2: pixel pairs): packets of a skip
// byte (in pixels), then a signed count: n > 0 copies n units, n < 0 repeats one unit -n
// times. Returns the packets appended.
template <int K>
int DeltaLine(const unsigned char *before, const unsigned char *now, int units, const PACKING &packing,
              Bytes *out)
{
    auto same = [&](int i) { return std::memcmp(before + K * i, now + K * i, K) == 0; };
    auto equal = [&](int i, int j) { return std::memcmp(now + K * i, now + K * j, K) == 0; };
    // The largest skip a byte can hold that keeps pairs aligned.
    const int maxSkip = K == 1 ? 255 : 127;
    int packets = 0;
    int x = 0; // the unit after the last packet
    int i = 0;
    for (;;) {
        while (i < units && same(i))
            i++;
        if (i >= units)
            break;
        int skip = i - x;
        while (skip > maxSkip) {
            out->insert(out->end(), {static_cast<unsigned char>(K * maxSkip), 0});
            packets++;
            skip -= maxSkip;
        }
        int run = 1;
        while (run < 128 && i + run < units && equal(i, i + run))
            run++;
        if (run >= packing.minRun) {
            out->insert(out->end(), {static_cast<unsigned char>(K * skip), static_cast<unsigned char>(-run)});
            out->insert(out->end(), now + K * i, now + K * (i + 1));
            i += run;
        } else {
            int j = i + 1;
            while (j < units && j - i < 127) {
                if (same(j)) {
                    int gap = 1;
                    while (gap < packing.gapJoin && j + gap < units && same(j + gap))
                        gap++;
                    if (gap >= packing.gapJoin || j + gap >= units)
                        break;
                    j += gap;
                    continue;
                }
                if (packing.minRun < INT_MAX && j + packing.minRun <= units) {
                    int r = 1;
                    while (r < packing.minRun && equal(j, j + r))
                        r++;
                    if (r >= packing.minRun)
                        break;
                }
                j++;
            }
            if (j - i > 127)
                j = i + 127;
            out->insert(out->end(),
                        {static_cast<unsigned char>(K * skip), static_cast<unsigned char>(j - i)});
            out->insert(out->end(), now + K * i, now + K * j);
            i = j;
        }
        packets++;
        x = i;
    }
    return packets;
}

// One line of a run-length picture: packets of a signed count, n > 0 repeats the next byte
// n times, n < 0 copies -n bytes. Returns the packets appended.
int BRunLine(const unsigned char *row, int width, int minRun, Bytes *out)
{
    int packets = 0;
    int literal = 0, literalLength = 0;
    auto flush = [&] {
        while (literalLength > 0) {
            const int n = literalLength < 128 ? literalLength : 128;
            out->push_back(static_cast<unsigned char>(-n));
            out->insert(out->end(), row + literal, row + literal + n);
            literal += n;
            literalLength -= n;
            packets++;
        }
    };
    for (int x = 0; x < width;) {
        int run = 1;
        while (run < 127 && x + run < width && row[x + run] == row[x])
            run++;
        if (run >= minRun) {
            flush();
            out->insert(out->end(), {static_cast<unsigned char>(run), row[x]});
            packets++;
        } else {
            if (literalLength == 0)
                literal = x;
            literalLength += run;
        }
        x += run;
    }
    flush();
    return packets;
}

bool RowsEqual(const unsigned char *a, const unsigned char *b, int width)
{
    return std::memcmp(a, b, static_cast<size_t>(width)) == 0;
}

} // namespace

void FLICWRITER::EncodeBRun(const unsigned char *pixels, int w, int h, Bytes *out)
{
    for (int y = 0; y < h; y++) {
        const unsigned char *row = pixels + static_cast<size_t>(y) * w;
        const size_t at = out->size();
        out->push_back(0);
        int packets = BRunLine(row, w, 3, out);
        if (packets > 255) {
            // The count is a byte: copies alone fit any line the writer accepts.
            out->resize(at + 1);
            packets = BRunLine(row, w, INT_MAX, out);
        }
        (*out)[at] = static_cast<unsigned char>(packets);
    }
}

void FLICWRITER::EncodeLC(const unsigned char *before, const unsigned char *now, int w, int h, Bytes *out)
{
    int firstLine = 0;
    while (firstLine < h && RowsEqual(before + static_cast<size_t>(firstLine) * w,
                                      now + static_cast<size_t>(firstLine) * w, w))
        firstLine++;
    if (firstLine == h)
        return;
    int lastLine = h - 1;
    while (RowsEqual(before + static_cast<size_t>(lastLine) * w, now + static_cast<size_t>(lastLine) * w, w))
        lastLine--;
    Put16(out, static_cast<unsigned>(firstLine));
    Put16(out, static_cast<unsigned>(lastLine - firstLine + 1));
    for (int y = firstLine; y <= lastLine; y++) {
        const size_t offset = static_cast<size_t>(y) * w;
        const size_t at = out->size();
        out->push_back(0);
        int packets = DeltaLine<1>(before + offset, now + offset, w, TIGHT, out);
        if (packets > 255) {
            out->resize(at + 1);
            packets = DeltaLine<1>(before + offset, now + offset, w, FEWEST, out);
        }
        (*out)[at] = static_cast<unsigned char>(packets);
    }
}

void FLICWRITER::EncodeSS2(const unsigned char *before, const unsigned char *now, int w, int h, Bytes *out)
{
    const size_t countAt = out->size();
    Put16(out, 0);
    int lines = 0, skipped = 0;
    for (int y = 0; y < h; y++) {
        const size_t offset = static_cast<size_t>(y) * w;
        if (RowsEqual(before + offset, now + offset, w)) {
            skipped++;
            continue;
        }
        if (skipped > 0)
            Put16(out, static_cast<unsigned>(-skipped) & 0xFFFF);
        skipped = 0;
        const size_t at = out->size();
        Put16(out, 0);
        const int packets = DeltaLine<2>(before + offset, now + offset, w / 2, TIGHT, out);
        (*out)[at] = static_cast<unsigned char>(packets);
        (*out)[at + 1] = static_cast<unsigned char>(packets >> 8);
        lines++;
    }
    if (lines == 0) {
        out->resize(countAt);
        return;
    }
    (*out)[countAt] = static_cast<unsigned char>(lines);
    (*out)[countAt + 1] = static_cast<unsigned char>(lines >> 8);
}

void FLICWRITER::EncodeColors(const unsigned char *before, const unsigned char *now, int full, Bytes *out)
{
    auto level = [full](unsigned char v) { return full ? v : static_cast<unsigned char>(v >> 2); };
    auto differs = [&](int i) {
        if (!before)
            return true;
        for (int k = 0; k < 3; k++)
            if (level(before[3 * i + k]) != level(now[3 * i + k]))
                return true;
        return false;
    };
    const size_t countAt = out->size();
    Put16(out, 0);
    int packets = 0, next = 0;
    for (int i = 0; i < 256;) {
        if (!differs(i)) {
            i++;
            continue;
        }
        int end = i + 1;
        while (end < 256 && differs(end))
            end++;
        out->push_back(static_cast<unsigned char>(i - next));
        out->push_back(static_cast<unsigned char>(end - i)); // 256 is written as 0
        for (int k = 3 * i; k < 3 * end; k++)
            out->push_back(level(now[k]));
        packets++;
        next = i = end;
    }
    if (packets == 0) {
        out->resize(countAt);
        return;
    }
    (*out)[countAt] = static_cast<unsigned char>(packets);
    (*out)[countAt + 1] = static_cast<unsigned char>(packets >> 8);
}

FLICWRITER::FLICWRITER(FILE *fp) : writer(std::make_unique<FILEWRITER>(fp)) {}

FLICWRITER::~FLICWRITER() = default;

int FLICWRITER::Begin(int newKind, int w, int h, int delay)
{
    if (begun || delay < 0)
        return 0;
    if (newKind == FLIC_FLI) {
        if (w != 320 || h != 200)
            return 0;
        const int64_t jiffies = (int64_t{delay} * 70 + 500) / 1000;
        speed = static_cast<int>(jiffies > 0x7FFF ? 0x7FFF : jiffies);
    } else if (newKind == FLIC_FLC) {
        if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE)
            return 0;
        speed = delay;
    } else {
        return 0;
    }
    kind = newKind;
    width = w;
    height = h;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    first.assign(pixels, 0);
    previous.assign(pixels, 0);
    current.assign(pixels, 0);
    numFrames = 0;
    failed = 0;
    begun = 1;
    // The header is written again by End, when the sizes are known.
    if (!writer->Seek(0)) {
        failed = 1;
        return 0;
    }
    unsigned char header[FLICFILE::HEADER_SIZE] = {};
    writer->Write(header, sizeof header);
    return !writer->Failed();
}

void FLICWRITER::PutChunk(int type, const Bytes &body)
{
    const size_t padded = body.size() + (body.size() & 1);
    const uint32_t size = static_cast<uint32_t>(FLICFILE::CHUNK_HEAD_SIZE + padded);
    for (int k = 0; k < 4; k++)
        frameBody.push_back(static_cast<unsigned char>(size >> 8 * k));
    Put16(&frameBody, static_cast<unsigned>(type));
    frameBody.insert(frameBody.end(), body.begin(), body.end());
    if (body.size() & 1)
        frameBody.push_back(0);
    frameChunks++;
}

void FLICWRITER::WriteFrame(const unsigned char *beforePixels, const unsigned char *beforeColours,
                            const unsigned char *pixels, const unsigned char *colours)
{
    frameBody.clear();
    frameChunks = 0;
    const int fli = kind == FLIC_FLI;

    chunk.clear();
    EncodeColors(beforeColours, colours, !fli, &chunk);
    if (!chunk.empty())
        PutChunk(fli ? FLI_COLOR : FLI_COLOR256, chunk);

    chunk.clear();
    if (!beforePixels) {
        EncodeBRun(pixels, width, height, &chunk);
        PutChunk(FLI_BRUN, chunk);
    } else {
        // Word deltas cannot reach the last column of an odd width (its opcode is not read
        // alike everywhere), so such files take byte deltas, which FLC allows as well.
        const int words = !fli && width % 2 == 0;
        if (words)
            EncodeSS2(beforePixels, pixels, width, height, &chunk);
        else
            EncodeLC(beforePixels, pixels, width, height, &chunk);
        if (!chunk.empty()) {
            int type = words ? FLI_SS2 : FLI_LC;
            // A frame that changes nearly everywhere is smaller as a whole picture.
            if (chunk.size() > static_cast<size_t>(width) * height / 2) {
                alternative.clear();
                EncodeBRun(pixels, width, height, &alternative);
                if (alternative.size() < chunk.size()) {
                    chunk.swap(alternative);
                    type = FLI_BRUN;
                }
            }
            PutChunk(type, chunk);
        }
    }

    const uint32_t size = static_cast<uint32_t>(FLICFILE::FRAME_HEAD_SIZE + frameBody.size());
    writer->Put32(size);
    writer->Put16(FRAME_TYPE);
    writer->Put16(static_cast<unsigned>(frameChunks));
    for (int k = 0; k < 8; k++)
        writer->Put8(0);
    writer->Write(frameBody.data(), static_cast<int64_t>(frameBody.size()));
    if (writer->Failed() || writer->Tell() > INT32_MAX)
        failed = 1;
}

int FLICWRITER::AddFrame(IMAGE *image, RGBPALETTE *palette)
{
    if (!begun || failed || !image || image->GetBitSize() != 8 || image->GetWidth() != width ||
        image->GetHeight() != height || !palette || !palette->GetLogPal() || numFrames >= MAX_FRAMES)
        return 0;
    for (int y = 0; y < height; y++)
        std::memcpy(current.data() + static_cast<size_t>(y) * width, image->SetOffset(0, y),
                    static_cast<size_t>(width));
    const unsigned char *entries = palette->GetLogPal() + RGBPALETTE::HEADER_SIZE;
    for (int i = 0; i < 256; i++)
        std::memcpy(currentColours + 3 * i, entries + 4 * i, 3);

    if (numFrames < 2)
        frameOffset[numFrames] = writer->Tell();
    if (numFrames == 0) {
        WriteFrame(nullptr, nullptr, current.data(), currentColours);
        first = current;
        std::memcpy(firstColours, currentColours, sizeof firstColours);
    } else {
        WriteFrame(previous.data(), previousColours, current.data(), currentColours);
    }
    previous.swap(current);
    std::memcpy(previousColours, currentColours, sizeof previousColours);
    numFrames++;
    return !failed;
}

int FLICWRITER::End()
{
    if (!begun)
        return 0;
    begun = 0;
    if (failed || numFrames == 0)
        return 0;
    const int64_t ring = writer->Tell();
    WriteFrame(previous.data(), previousColours, first.data(), firstColours);
    const int64_t size = writer->Tell();
    if (failed || size < 0 || size > INT32_MAX)
        return 0;

    unsigned char header[FLICFILE::HEADER_SIZE] = {};
    auto put16 = [&](int at, unsigned v) {
        header[at] = static_cast<unsigned char>(v);
        header[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    auto put32 = [&](int at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    put32(0, static_cast<uint32_t>(size));
    put16(4, kind == FLIC_FLI ? MAGIC_FLI : MAGIC_FLC);
    put16(6, static_cast<unsigned>(numFrames));
    put16(8, static_cast<unsigned>(width));
    put16(10, static_cast<unsigned>(height));
    put16(12, 8);
    if (kind == FLIC_FLI) {
        put16(16, static_cast<unsigned>(speed));
    } else {
        put16(14, 3); // written completely, ring frame included
        put32(16, static_cast<uint32_t>(speed));
        put16(38, 1); // square pixels
        put16(40, 1);
        // Where a player starts and where it goes on after the ring frame.
        put32(80, static_cast<uint32_t>(frameOffset[0]));
        put32(84, static_cast<uint32_t>(numFrames > 1 ? frameOffset[1] : ring));
    }
    if (!writer->Seek(0))
        return 0;
    writer->Write(header, sizeof header);
    int ok = writer->Seek(static_cast<int32_t>(size));
    return ok && writer->Flush();
}
