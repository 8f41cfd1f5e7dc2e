#pragma once
// Buffered access to an image file's stream for the file tools, all through FileSys.
// FILEREADER is the one way a decoder reads, from a stream or from a file's bytes already in
// memory: it knows the file's size, never reads past its end and hands out 0 (or -1 from
// Get8) there, remembering that it ran short. FILEWRITER gathers small writes into blocks and
// remembers a failed block.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

class FILEREADER
{
public:
    // Reads on from the stream's current position.
    explicit FILEREADER(FILE *fp);
    // Reads the size bytes at data, which must stay while the reader lives; no copy is made.
    FILEREADER(const void *data, int64_t size);
    FILEREADER(const FILEREADER &) = delete;
    FILEREADER &operator=(const FILEREADER &) = delete;

    // Moves to an absolute position; 0 when it lies outside the file (then at its end).
    int Seek(int64_t position);
    int Skip(int64_t count) { return Seek(Tell() + count); }
    int64_t Tell() const { return bufferStart + index; }
    int64_t Size() const { return size; }
    int64_t Remaining() const { return size - Tell(); }
    // 1 once a read has asked for bytes past the end of the file.
    int RanShort() const { return ranShort; }

    // The next byte, or -1 at the end of the file.
    int Get8()
    {
        if (index < length)
            return bytes[index++];
        return Refill() ? bytes[index++] : -1;
    }
    // Little-endian fields; the missing bytes of a field cut by the end read as 0.
    unsigned Get16();
    uint32_t Get32();
    // Copies count bytes; 1 when all were there, else the rest of dst is set to 0.
    int Read(void *dst, int64_t count);
    // Reads count rows of length bytes, each followed by gap bytes passed over, row k to
    // first + k * stride (stride may be negative). From memory each row is one copy; from a
    // file, rows without gaps that lie one after the other go straight into place. 1 when all
    // were there, else as Read (a short read leaves the rows undefined).
    int ReadRows(unsigned char *first, int64_t stride, int count, int64_t length, int64_t gap);
    // For decoders that scan bytes in place: the bytes buffered from the current position
    // on (at least one, unless the file has ended: then 0), and Advance past those used.
    int Buffered(const unsigned char **at)
    {
        if (index == length && !Refill())
            return 0;
        *at = bytes + index;
        return static_cast<int>(std::min<int64_t>(length - index, INT32_MAX));
    }
    void Advance(int count) { index += count; }

private:
    int Refill();

    FILE *fp = nullptr; // null when reading from memory
    std::unique_ptr<unsigned char[]> buffer; // a stream's blocks
    const unsigned char *bytes; // the bytes held: buffer, or the whole file in memory
    int64_t size = 0;
    int64_t bufferStart = 0; // file position of bytes[0]
    int64_t length = 0;      // bytes held
    int64_t index = 0;       // next byte held
    int ranShort = 0;
    int refills = 0;
    static constexpr int FIRST_BLOCK = 1 << 12;
    static constexpr int BUFFER_SIZE = 1 << 16;
};

class FILEWRITER
{
public:
    explicit FILEWRITER(FILE *stream) : fp(stream) {}
    ~FILEWRITER() { Flush(); }
    FILEWRITER(const FILEWRITER &) = delete;
    FILEWRITER &operator=(const FILEWRITER &) = delete;

    void Put8(int value)
    {
        if (length == BUFFER_SIZE)
            Flush();
        buffer[length++] = static_cast<unsigned char>(value);
    }
    void Put16(unsigned value);
    void Put32(uint32_t value);
    void Write(const void *src, int64_t count);
    // Hands the gathered bytes to the stream; 1 when everything written so far arrived.
    int Flush();
    // Flushes, then moves to an absolute position; 1 on success.
    int Seek(int32_t position);
    // The position the next byte will be written at.
    int64_t Tell();
    int Failed() const { return failed; }

private:
    FILE *fp;
    int length = 0;
    int failed = 0;
    static constexpr int BUFFER_SIZE = 1 << 16;
    unsigned char buffer[BUFFER_SIZE];
};
