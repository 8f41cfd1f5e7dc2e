#include "imagefiles/streams.h"

#include "graphics/rowcopy.h"
#include "system/files.h"

#include <algorithm>
#include <cstring>
#include <new>

FILEREADER::FILEREADER(const void *data, int64_t count)
    : bytes(static_cast<const unsigned char *>(data)), size(data && count > 0 ? count : 0), length(size)
{
}

FILEREADER::FILEREADER(FILE *stream)
    : fp(stream), buffer(new (std::nothrow) unsigned char[BUFFER_SIZE]), bytes(buffer.get())
{
    if (!buffer) {
        // Without memory for the buffer the stream reads as empty.
        fp = nullptr;
        return;
    }
    const int32_t start = FileSys.GetPos(fp);
    const int64_t end = start < 0 ? -1 : FileSys.Size(fp);
    if (end < 0) {
        size = 0;
        return;
    }
    size = end;
    bufferStart = std::min<int64_t>(start, size);
    // Also clears an end-of-file mark an earlier read left on the stream.
    FileSys.Seek(fp, static_cast<long>(bufferStart), SEEK_SET);
}

int FILEREADER::Seek(int64_t position)
{
    int ok = position >= 0 && position <= size;
    if (!ok) {
        ranShort = 1;
        position = position < 0 ? 0 : size;
    }
    if (position >= bufferStart && position <= bufferStart + length) {
        index = static_cast<int>(position - bufferStart);
    } else {
        bufferStart = position;
        length = index = 0;
        FileSys.Seek(fp, static_cast<long>(position), SEEK_SET);
    }
    return ok;
}

int FILEREADER::Refill()
{
    if (!fp) {
        // From memory everything is held: this is the end.
        ranShort = 1;
        return 0;
    }
    // The stream stands at bufferStart + length; only bytes the file holds are asked for,
    // so the block read never comes up short except on a failing device.
    bufferStart += length;
    length = index = 0;
    // The first block is small: it holds the headers, and a large block read after them
    // goes straight to its place instead of through this buffer.
    int64_t want = std::min<int64_t>(refills++ == 0 ? FIRST_BLOCK : BUFFER_SIZE, size - bufferStart);
    if (want <= 0 || !FileSys.Read(fp, buffer.get(), static_cast<int>(want))) {
        if (want > 0)
            size = bufferStart; // the device failed: treat the file as ending here
        ranShort = 1;
        return 0;
    }
    length = static_cast<int>(want);
    return 1;
}

unsigned FILEREADER::Get16()
{
    int lo = Get8(), hi = Get8();
    return static_cast<unsigned>((lo < 0 ? 0 : lo) | (hi < 0 ? 0 : hi) << 8);
}

uint32_t FILEREADER::Get32()
{
    uint32_t lo = Get16();
    return lo | static_cast<uint32_t>(Get16()) << 16;
}

int FILEREADER::Read(void *dst, int64_t count)
{
    auto *out = static_cast<unsigned char *>(dst);
    while (count > 0) {
        if (fp && index == length && count >= BUFFER_SIZE && count <= size - (bufferStart + length)) {
            // A block at least as long as the buffer goes straight to its place, not through
            // the buffer: the bytes are copied once. The stream stands at bufferStart + length.
            bufferStart += length;
            length = index = 0;
            if (FileSys.Read(fp, out, static_cast<int>(std::min<int64_t>(count, INT32_MAX & ~0xFFFF)))) {
                const int64_t n = std::min<int64_t>(count, INT32_MAX & ~0xFFFF);
                bufferStart += n;
                out += n;
                count -= n;
                continue;
            }
            size = bufferStart; // the device failed: treat the file as ending here
        }
        if (index == length && !Refill()) {
            std::memset(out, 0, static_cast<size_t>(count));
            return 0;
        }
        int n = static_cast<int>(std::min<int64_t>(count, length - index));
        std::memcpy(out, bytes + index, static_cast<size_t>(n));
        index += n;
        out += n;
        count -= n;
    }
    return 1;
}

int FILEREADER::ReadRows(unsigned char *first, int64_t stride, int count, int64_t rowLength, int64_t gap)
{
    const int64_t step = rowLength + gap;
    int k = 0;
    // Rows held whole (from memory: all of them) are copied from where they are held; rows
    // past 2 GiB go through Read.
    const int64_t held = step <= INT32_MAX ? std::min<int64_t>(count, (length - index) / step) : 0;
    if (held > 0) {
        CopyRows(first, static_cast<long>(stride), bytes + index, static_cast<long>(step), static_cast<int>(rowLength),
                 static_cast<int>(held));
        k = static_cast<int>(held);
        index += held * step;
    }
    if (k < count && gap == 0 && (stride == rowLength || stride == -rowLength) && count - k > 1) {
        // Rows one after the other in memory: read in one block, straight into place, and put
        // in the file's order when memory holds them the other way round. A system call per
        // row, or a copy through a buffer, costs more than that reversal.
        const int n = count - k;
        unsigned char *block = first + (stride > 0 ? k : count - 1) * stride;
        if (!Read(block, n * rowLength))
            return 0;
        if (stride < 0)
            for (int a = 0, b = n - 1; a < b; a++, b--)
                SwapRows(block + a * rowLength, block + b * rowLength, static_cast<int>(rowLength));
        return 1;
    }
    for (; k < count; k++)
        if (!Read(first + k * stride, rowLength) || !Skip(gap))
            return 0;
    return 1;
}

void FILEWRITER::Put16(unsigned value)
{
    Put8(value & 0xFF);
    Put8(value >> 8 & 0xFF);
}

void FILEWRITER::Put32(uint32_t value)
{
    Put16(value & 0xFFFF);
    Put16(value >> 16);
}

void FILEWRITER::Write(const void *src, int64_t count)
{
    const auto *in = static_cast<const unsigned char *>(src);
    while (count > 0) {
        if (length == BUFFER_SIZE)
            Flush();
        int n = static_cast<int>(std::min<int64_t>(count, BUFFER_SIZE - length));
        std::memcpy(buffer + length, in, static_cast<size_t>(n));
        length += n;
        in += n;
        count -= n;
    }
}

int FILEWRITER::Flush()
{
    if (length > 0 && !FileSys.Write(fp, buffer, length))
        failed = 1;
    length = 0;
    return !failed;
}

int FILEWRITER::Seek(int32_t position)
{
    Flush();
    if (FileSys.Seek(fp, position, SEEK_SET) != 0)
        failed = 1;
    return !failed;
}

int64_t FILEWRITER::Tell()
{
    int32_t at = FileSys.GetPos(fp);
    return at < 0 ? -1 : at + static_cast<int64_t>(length);
}
