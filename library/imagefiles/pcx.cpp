#include "imagefiles/pcx.h"

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/streams.h"

#include <cstring>
#include <new>

PCXFILETOOL::PCXFILETOOL(FILE *stream) : IMAGEFILETOOL(stream) {}
PCXFILETOOL::PCXFILETOOL(const void *data, size_t size) : IMAGEFILETOOL(data, size) {}

PCXFILETOOL::~PCXFILETOOL()
{
    ReleaseRowBuffer();
}

void PCXFILETOOL::ReleaseRowBuffer()
{
    delete[] rowBuffer;
    rowBuffer = nullptr;
}

void PCXFILETOOL::PutHeader16(int at, int value)
{
    header[at] = static_cast<unsigned char>(value);
    header[at + 1] = static_cast<unsigned char>(value >> 8);
}

int PCXFILETOOL::LoadImage(IMAGE *image, RGBPALETTE *palette)
{
    if (!image)
        return 0;
    reader = NewReader();
    int ok = ReadHeader() && Supported(Width()) && CreatePicture(image, Width(), Height()) &&
             ReadImage(image) && ReadPalette(palette);
    reader.reset();
    return ok;
}

int PCXFILETOOL::ReadHeader()
{
    if (!reader)
        reader = NewReader();
    reader->Seek(0);
    if (!reader->Read(header, HEADER_SIZE))
        return Refuse("a PCX file cut short in its header");
    if (header[0] != 10)
        return Refuse("not a PCX file (its first byte is not 10)");
    return 1;
}

int PCXFILETOOL::ReadImage(IMAGE *image)
{
    if (!reader || !image)
        return 0;
    const int bits = BitsPerPixel(), planes = Planes(), perLine = BytesPerLine();
    const int width = image->GetWidth(), height = image->GetHeight();
    if (!Supported(width))
        return 0;
    reader->Seek(HEADER_SIZE);
    rowBuffer = new (std::nothrow) unsigned char[static_cast<size_t>(planes) * (perLine + 1)];
    if (!rowBuffer)
        return 0;
    for (int row = 0; row < height; row++) {
        int ok = bits == 8     ? ReadImageRow256(image, row)
                 : planes == 4 ? ReadImageRow16(image, row)
                 : planes == 2 ? ReadImageRow4(image, row)
                 : planes == 1 ? ReadImageRow2(image, row)
                               : ReadPlaneRow(image, row, planes);
        if (!ok) {
            // A short file leaves the rows it did not supply black.
            ClearRows(image, row, height);
            ReleaseRowBuffer();
            return Refuse("a PCX file cut short in row %d of %d", row, height);
        }
    }
    ReleaseRowBuffer();
    return 1;
}

int PCXFILETOOL::Supported(int width) const
{
    // One plane of 8 bits, or 1 to 4 planes of one bit, each plane row long enough for the
    // picture's width.
    const int bits = BitsPerPixel(), planes = Planes(), perLine = BytesPerLine();
    if (bits == 8 && planes != 1)
        return Refuse("PCX of %d planes of 8 bits (true colour): only one 8-bit plane is read", planes);
    if (bits != 8 && (bits != 1 || planes < 1 || planes > 4))
        return Refuse("PCX of %d plane%s of %d bits: 1 to 4 planes of 1 bit or one of 8 are read", planes,
                      planes == 1 ? "" : "s", bits);
    if (perLine < (bits == 8 ? width : (width + 7) / 8))
        return Refuse("PCX whose lines of %d bytes are too short for its width of %d pixels", perLine, width);
    return 1;
}

int PCXFILETOOL::ReadPlaneRow(IMAGE *image, int row, int planes)
{
    if (!rowBuffer || !reader)
        return 0;
    unsigned char *dst = image->SetOffset(0, row);
    const int perLine = BytesPerLine();
    const int total = planes * perLine;
    for (int n = 0; n < total;) {
        int value = reader->Get8();
        if (value < 0)
            return 0;
        int count = 1;
        if (value >= 0xC0) {
            count = value - 0xC0;
            value = reader->Get8();
            if (value < 0)
                return 0;
        }
        // Runs do not carry over into the next row.
        for (; count > 0 && n < total; count--)
            rowBuffer[n++] = static_cast<unsigned char>(value);
    }
    const int width = image->GetWidth();
    for (int x = 0; x < width; x++) {
        const int mask = 0x80 >> (x & 7);
        int pixel = 0;
        for (int k = 0; k < planes; k++)
            if (rowBuffer[k * perLine + (x >> 3)] & mask)
                pixel |= 1 << k;
        dst[x] = static_cast<unsigned char>(pixel);
    }
    return 1;
}

int PCXFILETOOL::ReadImageRow2(IMAGE *image, int row)
{
    return ReadPlaneRow(image, row, 1);
}

int PCXFILETOOL::ReadImageRow4(IMAGE *image, int row)
{
    return ReadPlaneRow(image, row, 2);
}

int PCXFILETOOL::ReadImageRow16(IMAGE *image, int row)
{
    return ReadPlaneRow(image, row, 4);
}

int PCXFILETOOL::ReadImageRow256(IMAGE *image, int row)
{
    if (!reader)
        return 0;
    unsigned char *dst = image->SetOffset(0, row);
    const int width = image->GetWidth();
    const int perLine = BytesPerLine();
    FILEREADER &in = *reader;
    int n = 0;
    // Bytes past the width (the pad of odd widths) are counted, not stored; the part of a
    // run past the row is dropped.
    auto run = [&](int count, int value) {
        const int end = n + count > perLine ? perLine : n + count;
        const int stored = (end < width ? end : width) - n;
        if (stored > 0)
            std::memset(dst + n, value, static_cast<size_t>(stored));
        n = end;
    };
    while (n < perLine) {
        // Decode what the reader holds in place; a count byte that ends its buffer is
        // taken with its value through Get8.
        const unsigned char *at;
        const int available = in.Buffered(&at);
        if (available == 0)
            return 0;
        const unsigned char *p = at, *const end = at + available;
        while (n < perLine && p < end) {
            const int value = *p;
            if (value < 0xC0) {
                if (n < width)
                    dst[n] = static_cast<unsigned char>(value);
                n++;
                p++;
            } else if (p + 1 < end) {
                run(value - 0xC0, p[1]);
                p += 2;
            } else {
                break;
            }
        }
        in.Advance(static_cast<int>(p - at));
        if (n < perLine && p + 1 == end && *p >= 0xC0) {
            const int count = in.Get8() - 0xC0, value = in.Get8();
            if (value < 0)
                return 0;
            run(count, value);
        }
    }
    return 1;
}

int PCXFILETOOL::ReadPalette(RGBPALETTE *palette)
{
    if (!palette)
        return 1;
    unsigned char *entries = palette->GetLogPal();
    if (!entries || !reader)
        return 0;
    entries += RGBPALETTE::HEADER_SIZE;
    if (BitsPerPixel() >= 8) {
        // The 256 colours are the last 768 bytes, after the image data and its marker.
        const int64_t start = reader->Size() - 768;
        if (start <= HEADER_SIZE)
            return Refuse("a PCX file too short to hold its 256 colours");
        reader->Seek(start);
        unsigned char rgb[768];
        reader->Read(rgb, sizeof rgb);
        for (int i = 0; i < 256; i++)
            std::memcpy(entries + 4 * i, rgb + 3 * i, 3);
    } else {
        for (int i = 0; i < 16; i++)
            std::memcpy(entries + 4 * i, header + 16 + 3 * i, 3);
        // Most writers of two-colour files leave the map zero, meaning black and white; a
        // map that tells the two colours apart is kept.
        if (Planes() == 1 && std::memcmp(header + 16, header + 19, 3) == 0) {
            std::memset(entries, 0, 3);
            std::memset(entries + 4, 255, 3);
        }
    }
    return 1;
}

int PCXFILETOOL::SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette)
{
    // The header's fields are signed 16-bit: larger sizes would read back as negative.
    if (!InsideImage(image, x, y, width, height))
        return 0;
    if (width > MAX_SIZE || height > MAX_SIZE)
        return Refuse("%d x %d pixels: a PCX file holds at most %d x %d", width, height, MAX_SIZE, MAX_SIZE);
    writer = std::make_unique<FILEWRITER>(fp);
    int ok = WriteHeader(width, height) && WriteImage(image, x, y, width, height) && WritePalette(palette);
    writer->Flush();
    ok = ok && !writer->Failed();
    writer.reset();
    return ok;
}

int PCXFILETOOL::WriteHeader(int width, int height)
{
    if (!writer)
        writer = std::make_unique<FILEWRITER>(fp);
    std::memset(header, 0, sizeof header);
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    PutHeader16(8, width - 1);
    PutHeader16(10, height - 1);
    header[65] = 1;
    PutHeader16(66, (width + 1) & ~1);
    PutHeader16(68, 1);
    if (!writer->Seek(0))
        return 0;
    writer->Write(header, HEADER_SIZE);
    return writer->Flush();
}

int PCXFILETOOL::WriteImageRow256(IMAGE *image, int x, int width, int y)
{
    if (!writer)
        return 0;
    const unsigned char *src = image->SetOffset(x, y);
    FILEWRITER &out = *writer;
    for (int i = 0; i < width;) {
        const unsigned char value = src[i];
        int count = 1;
        while (i + count < width && src[i + count] == value && count < 63)
            count++;
        if (count > 1 || value >= 0xC0)
            out.Put8(0xC0 + count);
        out.Put8(value);
        i += count;
    }
    if (BytesPerLine() > width)
        out.Put8(0);
    return 1;
}

int PCXFILETOOL::WriteImage(IMAGE *image, int x, int y, int width, int height)
{
    for (int row = y; row < y + height; row++)
        WriteImageRow256(image, x, width, row);
    return 1;
}

int PCXFILETOOL::WritePalette(RGBPALETTE *palette)
{
    if (!writer)
        return 0;
    writer->Put8(MARKER);
    if (!palette || !palette->GetLogPal())
        return 0;
    const unsigned char *entries = palette->GetLogPal() + RGBPALETTE::HEADER_SIZE;
    for (int i = 0; i < RGBPALETTE::NUM_ENTRIES; i++)
        writer->Write(entries + 4 * i, 3);
    return 1;
}
