#pragma once
// FILESYSTEM: a wrapper over the C buffered streams through which every loader and saver
// of the library reaches its files. It adds the open-flag mask, the rule that a block read
// or write moves the whole block or fails, and ERR_FILE on a short transfer. A file opened
// with FS_WRITE (without FS_UPDATE or FS_APPEND) is written whole or not at all (SAFEFILE):
// Close puts it in place of the old one, Discard drops it and leaves the old one.

#include "system/root.h"

#include <cstdint>
#include <cstdio>

enum : int {
    FS_WRITE = 0x001,  // create or truncate, then write
    FS_UPDATE = 0x002, // existing file, read and write
    FS_APPEND = 0x010,
    FS_TEXT = 0x100,
    FS_BINARY = 0x200, // no access bit at all: read
};

class FILESYSTEM : public DCIClass
{
public:
    constexpr FILESYSTEM() {}
    ~FILESYSTEM() override {}

    int Init() override { return 1; }
    void DeInit() override {}

    // The mode string Open uses for a flag mask, written into mode (16 characters).
    static void MakeMode(int flags, char mode[16]);

    // Null when the file cannot be opened (errno tells why); records nothing.
    FILE *Open(const char *name, int flags);
    // 1 when the stream closed cleanly and, for a file being written, everything written
    // reached the file, which now stands under its name. Otherwise ERR_FILE is recorded,
    // errno holds the reason, the old file is as it was, and 0 is returned.
    int Close(FILE *fp);
    // Closes without keeping: a file being written is dropped and the old one stays.
    void Discard(FILE *fp);
    // The standard seek result: 0 on success, non-zero on failure.
    int Seek(FILE *fp, long offset, int whence);
    // 1 when exactly size bytes moved; otherwise ERR_FILE is recorded and 0 returned.
    int Read(FILE *fp, void *buf, int size);
    int Write(FILE *fp, const void *buf, int size);
    // The next byte 0 to 255, or -1 at end of file or on error.
    int GetCh(FILE *fp);
    // Writes the low byte.
    void PutCh(FILE *fp, short ch);
    // The current position as a byte offset, -1 on error.
    int32_t GetPos(FILE *fp);
    // The length of the stream's file in bytes, -1 when it cannot be told; the position stays.
    int64_t Size(FILE *fp);
};

extern constinit FILESYSTEM FileSys;
