#pragma once
// RESMANAGER: opens a tagged container file, checks and writes its 24-byte header and
// walks the 56-byte tag records that describe the stored objects.
//
// Header, little-endian: 0 "RESOURCE" (8 bytes, no terminator); 8 a zero byte and three
// unused; 12 number of tags (signed 32-bit); 16 date and time of the last header write
// (year 16-bit, month, day, hour, minute); 22 two unused bytes.
// Tag record: 52 bytes not interpreted, then the byte size of the tag's data (32-bit).

#include "system/root.h"
#include "system/timer.h"

#include <cstdint>
#include <cstdio>
#include <memory>

struct RESHEADER {
    static constexpr int SIZE = 24;
    uint8_t bytes[SIZE];

    int32_t TagCount() const;
    void SetTagCount(int32_t count);
};

struct RESTAG {
    static constexpr int SIZE = 56;
    uint8_t bytes[SIZE];

    int32_t DataSize() const;
};

class RESMANAGER : public SYSTEMMANAGER
{
public:
    RESMANAGER() {}
    ~RESMANAGER() override;

    // Opens an existing container for reading and writing and checks its header; 0 when
    // the file cannot be opened or its header is not a container's (the file is closed again).
    int OpenResource(const char *name);
    void CloseResource();
    // 1 when 24 bytes were read from offset 0 and they begin with the magic.
    int ReadHeader();
    // Writes the header with the magic and the current date and time; 1 when complete.
    int WriteHeader();
    // The same with a given date and time.
    int WriteHeader(const DATETIME &when);
    // Moves skip bytes forward, then reads one tag record; 1 when the read is complete.
    int GetTag(RESTAG *tag, long skip);
    // Reads the header's number of tags, each after the running total of the data sizes
    // read so far; 0 as soon as one read fails or a tag gives a negative size.
    int ReadTags();
    // No look-up exists yet: always 0 (not found).
    int FindResource(const char *name);
    // Nothing is stored yet: 0 without data or when the name is found, else 1.
    int AddResource(const char *name, int type, RESOURCE *data);

    FILE *GetStream() const { return stream; }
    const char *GetName() const { return name.get(); }
    const RESHEADER &GetHeader() const { return header; }

private:
    FILE *stream = nullptr;
    RESHEADER header = {};
    std::unique_ptr<char[]> name;
};
