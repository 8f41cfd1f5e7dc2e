#include "imagefiles/flic.h"

#include "graphics/palette.h"
#include "imagefiles/imagefiletool.h"
#include "imagefiles/streams.h"
#include "system/files.h"

#include <cstring>
#include <memory>
#include <new>

namespace
{

constexpr int MAGIC_FLI = 0xAF11;
constexpr int MAGIC_FLC = 0xAF12;
constexpr int FRAME_TYPE = 0xF1FA;
constexpr int PREFIX_TYPE = 0xF100;
constexpr int OLD_PREFIX_TYPE = 0x00A1;

// Reads a chunk's data: 0 past its end, remembering that it ran short.
class CHUNKREADER
{
public:
    explicit CHUNKREADER(const FLICCHUNK *chunk)
        : at(chunk->data), end(chunk->data + (chunk->size - FLICFILE::CHUNK_HEAD_SIZE))
    {
    }
    int Get8()
    {
        if (at < end)
            return *at++;
        overrun = 1;
        return 0;
    }
    int GetSigned8() { return static_cast<signed char>(Get8()); }
    int Get16()
    {
        int lo = Get8();
        return lo | Get8() << 8;
    }
    int GetSigned16() { return static_cast<int16_t>(Get16()); }
    // The next count bytes, or null when the chunk does not hold them.
    const unsigned char *Take(int64_t count)
    {
        if (count < 0 || end - at < count) {
            overrun = 1;
            return nullptr;
        }
        const unsigned char *p = at;
        at += count;
        return p;
    }
    int Overrun() const { return overrun; }

private:
    const unsigned char *at;
    const unsigned char *end;
    int overrun = 0;
};

// Runs of a byte-run or line-delta packet: mostly a few bytes, where a call of memset or
// memcpy costs more than the bytes. Short runs are written with two fixed-size moves that
// overlap inside the run, so no byte outside it is touched.
template <int N> inline void Move(unsigned char *dst, const unsigned char *src)
{
    std::memcpy(dst, src, N);
}

inline void CopyRun(unsigned char *dst, const unsigned char *src, int count)
{
    if (count > 32) {
        std::memcpy(dst, src, static_cast<size_t>(count));
    } else if (count >= 16) {
        Move<16>(dst, src);
        Move<16>(dst + count - 16, src + count - 16);
    } else if (count >= 8) {
        Move<8>(dst, src);
        Move<8>(dst + count - 8, src + count - 8);
    } else if (count >= 4) {
        Move<4>(dst, src);
        Move<4>(dst + count - 4, src + count - 4);
    } else if (count >= 2) {
        Move<2>(dst, src);
        Move<2>(dst + count - 2, src + count - 2);
    } else if (count == 1) {
        *dst = *src;
    }
}

inline void FillRun(unsigned char *dst, int value, int count)
{
    if (count > 32) {
        std::memset(dst, value, static_cast<size_t>(count));
        return;
    }
    // Every piece comes from the pattern's start, so the moves read what was just built
    // there (a read across its halves would wait for both stores).
    unsigned char pattern[16];
    std::memset(pattern, value, sizeof pattern);
    if (count >= 16) {
        Move<16>(dst, pattern);
        Move<16>(dst + count - 16, pattern);
    } else if (count >= 8) {
        Move<8>(dst, pattern);
        Move<8>(dst + count - 8, pattern);
    } else if (count >= 4) {
        Move<4>(dst, pattern);
        Move<4>(dst + count - 4, pattern);
    } else if (count >= 2) {
        Move<2>(dst, pattern);
        Move<2>(dst + count - 2, pattern);
    } else if (count == 1) {
        *dst = static_cast<unsigned char>(value);
    }
}

} // namespace

FLICFILE::FLICFILE() : palette(new (std::nothrow) RGBPALETTE) {}

FLICFILE::~FLICFILE()
{
    DestroyFrames();
    DestroyImage();
    delete palette;
}

void FLICFILE::DestroyImage()
{
    delete image;
    image = nullptr;
}

// ---- Loading -------------------------------------------------------------------------

int FLICFILE::Load(const char *name)
{
    DestroyImage();
    if (stream) {
        FileSys.Close(stream);
        stream = nullptr;
    }
    stream = FileSys.Open(name, FS_BINARY);
    if (!stream)
        return 0;
    std::unique_ptr<FILEREADER> in(new (std::nothrow) FILEREADER(stream));
    reader = in.get();
    int ok = reader && ReadHeader();
    if (ok) {
        DestroyFrames();
        const int count = static_cast<int16_t>(Header16(6));
        // Every frame takes at least its head: a count the file cannot hold is refused.
        ok = count >= 0 && int64_t{count} * FRAME_HEAD_SIZE <= reader->Remaining();
        if (ok && count > 0) {
            frames = new (std::nothrow) FLICFRAME[count];
            ok = frames != nullptr;
        }
        if (ok) {
            numFrames = count;
            for (int i = 0; ok && i < count; i++)
                ok = ReadFrame(i);
        }
    }
    if (ok)
        defaultSpeed = static_cast<int16_t>(Header16(16));
    reader = nullptr;
    in.reset();
    FileSys.Close(stream);
    stream = nullptr;
    return ok;
}

int FLICFILE::ReadHeader()
{
    if (!reader || !reader->Read(header, HEADER_SIZE))
        return 0;
    const int magic = Header16(4);
    if (magic != MAGIC_FLI && magic != MAGIC_FLC)
        return 0;
    kind = magic == MAGIC_FLC;
    return 1;
}

int FLICFILE::ReadFrame(int index)
{
    if (!reader || !frames || index < 0 || index >= numFrames)
        return 0;
    int64_t start = reader->Tell();
    uint32_t size = reader->Get32();
    int type = static_cast<int>(reader->Get16());
    int count = static_cast<int>(reader->Get16());
    reader->Skip(8);
    if (type == PREFIX_TYPE || type == OLD_PREFIX_TYPE) {
        // A prefix block before the first frame: pass over it and take what follows as
        // the frame.
        if (size < FRAME_HEAD_SIZE || !reader->Seek(start + size))
            return 0;
        start = reader->Tell();
        size = reader->Get32();
        reader->Get16();
        count = static_cast<int>(reader->Get16());
        reader->Skip(8);
    } else if (type != FRAME_TYPE) {
        return 0;
    }
    if (reader->RanShort())
        return 0;
    FLICFRAME &frame = frames[index];
    // Every chunk takes at least its head.
    if (int64_t{count} * CHUNK_HEAD_SIZE > reader->Remaining())
        return 0;
    if (count > 0) {
        frame.chunks = new (std::nothrow) FLICCHUNK[count];
        if (!frame.chunks)
            return 0;
    }
    for (int i = 0; i < count; i++) {
        if (!ReadChunk(&frame.chunks[i]))
            return 0;
        frame.numChunks = static_cast<uint16_t>(i + 1);
    }
    // The next frame starts where the frame's size says: past any padding after the
    // chunks, and also where a last chunk claims a byte or so more than its frame holds.
    if (size >= FRAME_HEAD_SIZE && start + size <= reader->Size())
        reader->Seek(start + size);
    return 1;
}

int FLICFILE::ReadChunk(FLICCHUNK *chunk)
{
    if (!reader || !chunk)
        return 0;
    const uint32_t size = reader->Get32();
    const int type = static_cast<int>(reader->Get16());
    if (reader->RanShort() || size < CHUNK_HEAD_SIZE || size - CHUNK_HEAD_SIZE > reader->Remaining())
        return 0;
    chunk->size = static_cast<int32_t>(size);
    chunk->type = static_cast<uint16_t>(type);
    // One spare byte, so that even an empty chunk has a buffer.
    chunk->data = new (std::nothrow) unsigned char[size - CHUNK_HEAD_SIZE + 1];
    if (!chunk->data)
        return 0;
    return reader->Read(chunk->data, size - CHUNK_HEAD_SIZE);
}

void FLICFILE::DestroyFrames()
{
    for (int i = 0; frames && i < numFrames; i++) {
        for (int k = 0; k < frames[i].numChunks; k++)
            delete[] frames[i].chunks[k].data;
        delete[] frames[i].chunks;
    }
    delete[] frames;
    frames = nullptr;
    numFrames = 0;
}

// ---- Playing -------------------------------------------------------------------------

int FLICFILE::SetDisplay(DISPLAY newDisplay)
{
    DestroyImage();
    display = newDisplay;
    if (numFrames == 0)
        return 1;
    const int width = GetWidth(), height = GetHeight();
    // The same limit as for still images.
    if (int64_t{width} * height > IMAGEFILETOOL::GetMaxPixels())
        return 0;
    return MakeDisplayImage();
}

int FLICFILE::MakeImage()
{
    image = new (std::nothrow) VSCREEN;
    if (!image || !image->Create(display, 8, GetWidth(), GetHeight())) {
        DestroyImage();
        return 0;
    }
    const int frame = currentFrame;
    currentFrame = 0;
    SetFrame(frame);
    return 1;
}

int FLICFILE::PlayFrame(int advance)
{
    if (numFrames == 0 || !frames)
        return 0;
    if (!image && !SetDisplay(display))
        return 0;
    if (!image)
        return 0;
    if (currentFrame >= numFrames || currentFrame < 0)
        currentFrame = 0;
    image->SetOffset(0, 0);
    FLICFRAME &frame = frames[currentFrame];
    for (int i = 0; i < frame.numChunks; i++) {
        FLICCHUNK *chunk = &frame.chunks[i];
        int ok = 0;
        switch (chunk->type) {
        case FLI_COLOR256:
            ok = DoColor(palette, chunk, 1);
            break;
        case FLI_SS2:
            ok = DoLineWord(image, chunk);
            break;
        case FLI_COLOR:
            ok = DoColor(palette, chunk, 0);
            break;
        case FLI_LC:
            ok = DoLine(image, chunk);
            break;
        case FLI_BLACK:
            ok = DoBlack(image, chunk);
            break;
        case FLI_BRUN:
            ok = DoBRun(image, chunk);
            break;
        case FLI_COPY:
            ok = DoCopy(image, chunk);
            break;
        case FLI_PSTAMP:
            ok = DoPreview(image, chunk);
            break;
        default:
            break;
        }
        if (!ok)
            return 0;
    }
    if (advance)
        currentFrame++;
    return 1;
}

void FLICFILE::SetFrame(int frame)
{
    if (numFrames == 0)
        return;
    if (frame < 0)
        frame = 0;
    if (frame > numFrames - 1)
        frame = numFrames - 1;
    if (frame < currentFrame)
        currentFrame = 0;
    // A frame that fails to decode would not advance: stop there.
    while (currentFrame < frame)
        if (!PlayFrame(1))
            break;
}

void FLICFILE::GetFirstPalette()
{
    if (numFrames == 0 || !frames)
        return;
    for (int i = 0; i < frames[0].numChunks; i++) {
        FLICCHUNK *chunk = &frames[0].chunks[i];
        if (chunk->type == FLI_COLOR256)
            DoColor(palette, chunk, 1);
        else if (chunk->type == FLI_COLOR)
            DoColor(palette, chunk, 0);
    }
}

// ---- Chunk decoders ------------------------------------------------------------------

int FLICFILE::DoColor(RGBPALETTE *target, FLICCHUNK *chunk, int full)
{
    if (!target || !target->GetLogPal() || !chunk)
        return 0;
    unsigned char *entries = target->GetLogPal() + RGBPALETTE::HEADER_SIZE;
    CHUNKREADER in(chunk);
    const int packets = in.Get16();
    int index = 0;
    for (int p = 0; p < packets; p++) {
        index += in.Get8();
        int count = in.Get8();
        if (count == 0)
            count = 256;
        const unsigned char *rgb = in.Take(3 * count);
        if (!rgb || index + count > RGBPALETTE::NUM_ENTRIES)
            return 0;
        for (int i = 0; i < count; i++, index++) {
            unsigned char *e = entries + 4 * index;
            for (int k = 0; k < 3; k++)
                e[k] = static_cast<unsigned char>(full ? rgb[3 * i + k] : rgb[3 * i + k] << 2);
        }
    }
    palChanged = 1;
    return !in.Overrun();
}

int FLICFILE::DoBRun(IMAGE *target, FLICCHUNK *chunk)
{
    if (!target || !chunk)
        return 0;
    CHUNKREADER in(chunk);
    const int width = target->GetWidth(), height = target->GetHeight();
    unsigned char *row = target->SetOffset(0, 0);
    for (int y = 0; y < height; y++) {
        const int packets = in.Get8();
        int x = 0;
        for (int p = 0; p < packets; p++) {
            const int count = in.GetSigned8();
            if (count >= 0) {
                const int value = in.Get8();
                if (x + count > width)
                    return 0;
                FillRun(row + x, value, count);
                x += count;
            } else {
                const unsigned char *src = in.Take(-count);
                if (!src || x - count > width)
                    return 0;
                CopyRun(row + x, src, -count);
                x -= count;
            }
        }
        if (in.Overrun())
            return 0;
        if (y + 1 < height)
            row = target->GetNextRow(ROW_DOWN);
    }
    return 1;
}

int FLICFILE::DoLine(IMAGE *target, FLICCHUNK *chunk)
{
    if (!target || !chunk)
        return 0;
    CHUNKREADER in(chunk);
    const int width = target->GetWidth(), height = target->GetHeight();
    const int first = in.Get16();
    const int lines = in.Get16();
    if (in.Overrun() || first + lines > height)
        return 0;
    // The row cursor stands on row 0.
    unsigned char *row = target->SetOffset(0, first);
    for (int line = 0; line < lines; line++) {
        const int packets = in.Get8();
        int x = 0;
        for (int p = 0; p < packets; p++) {
            x += in.Get8();
            const int count = in.GetSigned8();
            if (count >= 0) {
                const unsigned char *src = in.Take(count);
                if (!src || x + count > width)
                    return 0;
                CopyRun(row + x, src, count);
                x += count;
            } else {
                const int value = in.Get8();
                if (x - count > width)
                    return 0;
                FillRun(row + x, value, -count);
                x -= count;
            }
        }
        if (in.Overrun())
            return 0;
        if (line + 1 < lines)
            row = target->GetNextRow(ROW_DOWN);
    }
    return 1;
}

int FLICFILE::DoLineWord(IMAGE *target, FLICCHUNK *chunk)
{
    if (!target || !chunk)
        return 0;
    CHUNKREADER in(chunk);
    const int width = target->GetWidth(), height = target->GetHeight();
    const int lines = in.Get16();
    unsigned char *row = target->SetOffset(0, 0);
    int y = 0;
    for (int line = 0; line < lines; line++) {
        int word;
        for (;;) {
            word = in.Get16();
            if (in.Overrun() || y >= height)
                return 0;
            const int op = word & 0xC000;
            if (op == 0xC000) {
                // Skip lines downwards.
                const int skip = -static_cast<int16_t>(word);
                if (y + skip >= height)
                    return 0;
                for (int i = 0; i < skip; i++)
                    row = target->GetNextRow(ROW_DOWN);
                y += skip;
            } else if (op == 0x8000) {
                row[width - 1] = static_cast<unsigned char>(word);
            } else if (op == 0x4000) {
                return 0;
            } else {
                break;
            }
        }
        int x = 0;
        for (int p = 0; p < word; p++) {
            x += in.Get8();
            const int count = in.GetSigned8();
            if (count >= 0) {
                const unsigned char *src = in.Take(2 * count);
                if (!src || x + 2 * count > width)
                    return 0;
                std::memcpy(row + x, src, static_cast<size_t>(2 * count));
                x += 2 * count;
            } else {
                const int lo = in.Get8(), hi = in.Get8();
                if (x - 2 * count > width)
                    return 0;
                for (int i = 0; i < -count; i++, x += 2) {
                    row[x] = static_cast<unsigned char>(lo);
                    row[x + 1] = static_cast<unsigned char>(hi);
                }
            }
        }
        if (in.Overrun())
            return 0;
        y++;
        if (line + 1 < lines && y < height)
            row = target->GetNextRow(ROW_DOWN);
    }
    return 1;
}

int FLICFILE::DoCopy(IMAGE *target, FLICCHUNK *chunk)
{
    if (!target || !chunk)
        return 0;
    CHUNKREADER in(chunk);
    const int width = target->GetWidth(), height = target->GetHeight();
    unsigned char *row = target->SetOffset(0, 0);
    for (int y = 0; y < height; y++) {
        const unsigned char *src = in.Take(width);
        if (!src)
            return 0;
        std::memcpy(row, src, static_cast<size_t>(width));
        if (y + 1 < height)
            row = target->GetNextRow(ROW_DOWN);
    }
    return 1;
}

int FLICFILE::DoBlack(IMAGE *target, FLICCHUNK *)
{
    if (!target)
        return 0;
    target->Clear(0);
    return 1;
}

int FLICFILE::DoPreview(IMAGE *, FLICCHUNK *)
{
    return 1;
}
