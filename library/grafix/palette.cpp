// GRAFIX: palette files. The binary RIFF palette ("PAL " form, one "data" chunk holding a
// logical palette) and the JASC-PAL text palette; the loader tells them apart by their first bytes.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "system/files.h"

namespace
{

int WriteU32(FILE *fp, uint32_t v)
{
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return FileSys.Write(fp, b, 4);
}

int WriteU16(FILE *fp, uint16_t v)
{
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    return FileSys.Write(fp, b, 2);
}

int SaveRiff(const char *name, const unsigned char *block)
{
    FILE *fp = FileSys.Open(name, FS_WRITE | FS_BINARY);
    if (!fp)
        return 0;
    if (!FileSys.Write(fp, "RIFF", 4) || !WriteU32(fp, 1040) || !FileSys.Write(fp, "PAL ", 4) ||
        !FileSys.Write(fp, "data", 4) || !WriteU32(fp, 1028) || !WriteU16(fp, 0x300) || !WriteU16(fp, 256)) {
        FileSys.Discard(fp);
        return 0;
    }
    int ok = 1;
    for (int i = 0; i < 256; i++)
        for (int k = 0; k < 4; k++)
            ok &= FileSys.Write(fp, block + 4 + 4 * i + k, 1);
    if (!ok) {
        FileSys.Discard(fp);
        return 0;
    }
    return FileSys.Close(fp);
}

int SaveJasc(const char *name, const unsigned char *block)
{
    FILE *fp = FileSys.Open(name, FS_WRITE);
    if (!fp)
        return 0;
    int ok = FileSys.Write(fp, "JASC-PAL\n0100\n256\n", 18);
    for (int i = 0; i < 256 && ok; i++) {
        const unsigned char *e = block + 4 + 4 * i;
        char line[16];
        int n = std::snprintf(line, sizeof line, "%d %d %d\n", e[0], e[1], e[2]);
        ok = FileSys.Write(fp, line, n);
    }
    if (!ok) {
        FileSys.Discard(fp);
        return 0;
    }
    return FileSys.Close(fp);
}

int Expect(FILE *fp, const char *tag)
{
    unsigned char b[4];
    return FileSys.Read(fp, b, 4) && std::memcmp(b, tag, 4) == 0;
}

int LoadRiff(FILE *fp, unsigned char *block)
{
    unsigned char b[4];
    if (!Expect(fp, "RIFF") || !FileSys.Read(fp, b, 4) || !Expect(fp, "PAL ") || !Expect(fp, "data") ||
        !FileSys.Read(fp, b, 4) || !FileSys.Read(fp, b, 4))
        return 0;
    // b holds the version and the entry count; the chunk sizes and the version are not needed.
    int n = static_cast<int16_t>(b[2] | b[3] << 8);
    // A negative count is no palette: the file is damaged.
    if (n < 0)
        return 0;
    // A file cut short inside the entries keeps those that arrived and fails the load.
    for (int i = 0; i < Min(n, 256); i++)
        if (!FileSys.Read(fp, block + 4 + 4 * i, 4))
            return 0;
    return 1;
}

// Formatted reading of the text format: white space separates words and numbers.
int SkipSpace(FILE *fp)
{
    int ch;
    do
        ch = FileSys.GetCh(fp);
    while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f');
    return ch;
}

int ReadWord(FILE *fp)
{
    int ch = SkipSpace(fp);
    if (ch < 0)
        return 0;
    while (ch >= 0 && !(ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'))
        ch = FileSys.GetCh(fp);
    return 1;
}

// A decimal number with an optional sign, kept modulo 2^32 (only its low byte is ever stored).
int ReadNumber(FILE *fp, int64_t *value)
{
    int ch = SkipSpace(fp);
    bool negative = false;
    if (ch == '+' || ch == '-') {
        negative = ch == '-';
        ch = FileSys.GetCh(fp);
    }
    if (ch < '0' || ch > '9')
        return 0;
    uint32_t v = 0;
    while (ch >= '0' && ch <= '9') {
        v = v * 10 + static_cast<uint32_t>(ch - '0');
        ch = FileSys.GetCh(fp);
    }
    // The character after the number is white space or the start of the next item.
    if (ch >= 0)
        std::ungetc(ch, fp);
    *value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return 1;
}

int LoadJasc(FILE *fp, unsigned char *block)
{
    int64_t n = 0;
    // A negative count is no palette: the file is damaged.
    if (!ReadWord(fp) || !ReadWord(fp) || !ReadNumber(fp, &n) || n < 0)
        return 0;
    for (int i = 0; i < n && i < 256; i++) {
        int64_t rgb[3];
        for (int k = 0; k < 3; k++)
            if (!ReadNumber(fp, &rgb[k]))
                return 0;
        unsigned char *e = block + 4 + 4 * i;
        e[0] = static_cast<unsigned char>(rgb[0]);
        e[1] = static_cast<unsigned char>(rgb[1]);
        e[2] = static_cast<unsigned char>(rgb[2]);
        e[3] = 0;
    }
    return 1;
}

} // namespace

int GRAFIX::SavePalette(const char *name, RGBPALETTE *palette, int format)
{
    if (!name || !palette || !palette->GetLogPal())
        return 0;
    const unsigned char *block = palette->GetLogPal();
    if (format == PAL_RIFF)
        return SaveRiff(name, block);
    if (format == PAL_JASC)
        return SaveJasc(name, block);
    return 0;
}

int GRAFIX::LoadPalette(const char *name, RGBPALETTE *palette)
{
    if (!name || !palette)
        return 0;
    FILE *fp = FileSys.Open(name, FS_BINARY);
    if (!fp)
        return 0;
    unsigned char start[8];
    int result = 0;
    unsigned char *block = palette->GetLogPal();
    if (FileSys.Read(fp, start, 8) && FileSys.Seek(fp, 0, SEEK_SET) == 0 && block) {
        if (std::memcmp(start, "RIFF", 4) == 0)
            result = LoadRiff(fp, block);
        else if (std::memcmp(start, "JASC-PAL", 8) == 0)
            result = LoadJasc(fp, block);
    }
    FileSys.Close(fp);
    return result;
}
