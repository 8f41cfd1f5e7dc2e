#include "imagefiles/bmp.h"

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/streams.h"

#include <algorithm>
#include <cstring>
#include <new>

BMPFILETOOL::BMPFILETOOL(FILE *stream) : IMAGEFILETOOL(stream) {}
BMPFILETOOL::BMPFILETOOL(const void *data, size_t size) : IMAGEFILETOOL(data, size) {}

BMPFILETOOL::~BMPFILETOOL()
{
    ReleaseRowBuffer();
}

void BMPFILETOOL::ReleaseRowBuffer()
{
    delete[] rowBuffer;
    rowBuffer = nullptr;
}

uint32_t BMPFILETOOL::Info32(int at) const
{
    return info[at] | info[at + 1] << 8 | info[at + 2] << 16 | static_cast<uint32_t>(info[at + 3]) << 24;
}

unsigned BMPFILETOOL::Info16(int at) const
{
    return info[at] | info[at + 1] << 8;
}

int BMPFILETOOL::LoadImage(IMAGE *image, RGBPALETTE *palette)
{
    if (!image)
        return 0;
    reader = NewReader();
    int ok = ReadHeader() && ReadInfo() && ReadPalette(palette) && ReadImage(image);
    reader.reset();
    return ok;
}

int BMPFILETOOL::ReadHeader()
{
    if (!reader)
        reader = NewReader();
    reader->Seek(0);
    header.type = static_cast<uint16_t>(reader->Get16());
    header.fileSize = reader->Get32();
    header.reserved1 = static_cast<uint16_t>(reader->Get16());
    header.reserved2 = static_cast<uint16_t>(reader->Get16());
    header.pixelOffset = reader->Get32();
    if (reader->RanShort())
        return Refuse("a BMP file cut short in its header");
    if (header.type != 0x4D42)
        return Refuse("not a BMP file (no \"BM\" at its start)");
    return 1;
}

int BMPFILETOOL::ReadInfo()
{
    if (!reader)
        return 0;
    std::memset(info, 0, sizeof info);
    if (!reader->Read(info, 4))
        return Refuse("a BMP file cut short in its information header");
    if (Info32(0) == CORE_SIZE) {
        // The old 12-byte form: 16-bit width, height, planes and bit count. It is kept in
        // the 40-byte layout, with no compression and the default colour count.
        unsigned char core[CORE_SIZE - 4];
        if (!reader->Read(core, sizeof core))
            return Refuse("a BMP file cut short in its information header");
        info[4] = core[0];
        info[5] = core[1];
        info[8] = core[2];
        info[9] = core[3];
        std::memcpy(info + 12, core + 4, 4);
        return 1;
    }
    // Later header versions extend these 40 bytes.
    if (Info32(0) < INFO_SIZE)
        return Refuse("a BMP information header of %u bytes (12, 40 or more are read)", Info32(0));
    if (!reader->Read(info + 4, INFO_SIZE - 4))
        return Refuse("a BMP file cut short in its information header");
    return 1;
}

int BMPFILETOOL::ReadPalette(RGBPALETTE *palette)
{
    if (!reader)
        return 0;
    const int bits = BitCount();
    if (bits > 8)
        return 1;
    // The colour table follows the information header, whatever its version's size.
    const int64_t tableStart = int64_t{FILE_HEADER_SIZE} + Info32(0);
    reader->Seek(tableStart);
    int64_t count = Info32(32);
    if (count == 0)
        count = int64_t{1} << bits;
    // Entries of the 12-byte form have no reserved byte. Some such files hold fewer than
    // the full count: their rows then start inside the table, and the table ends there.
    const int entrySize = IsCore() ? 3 : 4;
    if (IsCore() && header.pixelOffset >= tableStart && header.pixelOffset < tableStart + entrySize * count)
        count = (header.pixelOffset - tableStart) / entrySize;
    unsigned char *entries = palette ? palette->GetLogPal() : nullptr;
    if (!entries) {
        reader->Skip(entrySize * count);
        return 1;
    }
    // A table longer than the palette fills it and the rest is passed over.
    // The entries are read in one block; those a short file cuts read as 0.
    const int stored = static_cast<int>(std::min<int64_t>(count, RGBPALETTE::NUM_ENTRIES));
    unsigned char table[4 * RGBPALETTE::NUM_ENTRIES];
    reader->Read(table, int64_t{entrySize} * stored);
    for (int i = 0; i < stored; i++) {
        unsigned char *e = entries + RGBPALETTE::HEADER_SIZE + 4 * i;
        const unsigned char *bgr = table + entrySize * i;
        e[0] = bgr[2];
        e[1] = bgr[1];
        e[2] = bgr[0];
        e[3] = 0;
    }
    reader->Skip(entrySize * (count - stored));
    return 1;
}

int BMPFILETOOL::ReadImage(IMAGE *image)
{
    if (!reader || !image)
        return 0;
    const int bits = BitCount();
    // Rows of 1, 4 or 8 bits, uncompressed or run-length coded at 8 or 4 bits; anything
    // else fails before a picture is made.
    const uint32_t compression = Info32(16);
    if (bits != 1 && bits != 4 && bits != 8)
        return Refuse("%d-bit BMP: only 1, 4 and 8 bits per pixel are read", bits);
    if (!(compression == COMPRESSION_RGB || (compression == COMPRESSION_RLE8 && bits == 8) ||
          (compression == COMPRESSION_RLE4 && bits == 4)))
        return compression == 3 ? Refuse("BMP with bit-field colour masks at %d bits per pixel", bits)
               : compression <= 2
                   ? Refuse("%d-bit run-length coding in a %d-bit BMP", compression == 1 ? 8 : 4, bits)
                   : Refuse("BMP compression %u (only none and run-length coding are read)", compression);
    // A negative height stores the rows top-down; run-length coded rows cannot be.
    const int width = Width();
    const bool topDown = Height() < 0 && Height() != INT32_MIN;
    if (topDown && compression != COMPRESSION_RGB)
        return Refuse("run-length coded BMP with top-down rows");
    const int height = topDown ? -Height() : Height();
    if (!CreatePicture(image, width, height))
        return 0;
    rowLength = (static_cast<int64_t>(width) * bits + 31) / 32 * 4;
    // Rows start at the file's pixel-data offset, unless that points into the headers;
    // then they follow the colour table.
    const int64_t tableEnd = reader->Tell();
    if (header.pixelOffset >= FILE_HEADER_SIZE + Info32(0))
        reader->Seek(header.pixelOffset);
    else
        reader->Seek(tableEnd);
    if (compression != COMPRESSION_RGB)
        return ReadImageRLE(image, bits);
    int i = 0;
    if (bits == 8) {
        // The whole rows the file holds go straight into place, each copied once, the padding
        // passed over. A cut row after them fails below, as it would alone.
        const int whole = static_cast<int>(std::min<int64_t>(height, reader->Remaining() / rowLength));
        const int first = topDown ? 0 : height - 1;
        const int64_t stride = height > 1 ? image->SetOffset(0, topDown ? 1 : height - 2) - image->SetOffset(0, first) : 0;
        if (whole > 0 && !reader->ReadRows(image->SetOffset(0, first), stride, whole, width, rowLength - width))
            return 0;
        i = whole;
    }
    rowBuffer = new (std::nothrow) unsigned char[static_cast<size_t>(rowLength)];
    if (!rowBuffer)
        return 0;
    for (; i < height; i++) {
        int row = topDown ? i : height - 1 - i;
        int ok = bits == 8   ? ReadRow256(image, row)
                 : bits == 4 ? ReadRow16(image, row)
                             : ReadRowBW(image, row);
        if (!ok)
            break;
    }
    // The rows of a short file that were not read (the last ones of the file) stay black.
    if (topDown)
        ClearRows(image, i, height);
    else
        ClearRows(image, 0, height - i);
    ReleaseRowBuffer();
    return 1;
}

int BMPFILETOOL::ReadImageRLE(IMAGE *image, int bits)
{
    // Pairs of a count and a value; a count of 0 escapes to the end of a row (0), the end
    // of the picture (1), a move right and up (2, then the two distances) or a run of
    // literal values (3 and more, padded to an even byte count). At 4 bits a value holds
    // two pixels, high nibble first. Pixels the data never reaches stay 0.
    FILEREADER &in = *reader;
    const int width = image->GetWidth(), height = image->GetHeight();
    image->Clear(0);
    int x = 0, y = 0; // y counts file rows, from the bottom
    auto put = [&](int value) {
        if (x < width && y < height)
            image->SetOffset(x, height - 1 - y)[0] = static_cast<unsigned char>(value);
        x++;
    };
    while (y < height) {
        const int count = in.Get8(), value = in.Get8();
        if (value < 0)
            break;
        if (count > 0) {
            for (int i = 0; i < count; i++)
                put(bits == 8 ? value : i & 1 ? value & 0x0F : value >> 4);
        } else if (value == 0) {
            x = 0;
            y++;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            x += in.Get8();
            y += in.Get8();
        } else {
            int literal = 0;
            for (int i = 0; i < value; i++) {
                if (bits == 8 || (i & 1) == 0)
                    literal = in.Get8();
                put(bits == 8 ? literal : i & 1 ? literal & 0x0F : literal >> 4);
            }
            const int bytes = bits == 8 ? value : (value + 1) / 2;
            if (bytes & 1)
                in.Get8();
        }
    }
    return 1;
}

int BMPFILETOOL::ReadFileRow()
{
    return rowBuffer && reader && reader->Read(rowBuffer, rowLength);
}

int BMPFILETOOL::ReadRowBW(IMAGE *image, int row)
{
    if (!ReadFileRow())
        return 0;
    unsigned char *dst = image->SetOffset(0, row);
    const int width = image->GetWidth();
    for (int x = 0; x < width; x++)
        dst[x] = rowBuffer[x >> 3] >> (7 - (x & 7)) & 1;
    return 1;
}

int BMPFILETOOL::ReadRow16(IMAGE *image, int row)
{
    if (!ReadFileRow())
        return 0;
    unsigned char *dst = image->SetOffset(0, row);
    const int width = image->GetWidth();
    for (int x = 0; x < width; x++)
        dst[x] = x & 1 ? rowBuffer[x >> 1] & 0x0F : rowBuffer[x >> 1] >> 4;
    return 1;
}

int BMPFILETOOL::ReadRow256(IMAGE *image, int row)
{
    // Straight from the reader's buffer into the row; a row the file cuts short (padding
    // included) fails, and the caller clears it.
    const int width = image->GetWidth();
    if (!reader || reader->Remaining() < rowLength)
        return reader && reader->Read(rowBuffer, rowLength);
    reader->Read(image->SetOffset(0, row), width);
    reader->Skip(rowLength - width);
    return 1;
}

int BMPFILETOOL::SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette)
{
    ReleaseRowBuffer();
    if (!InsideImage(image, x, y, width, height))
        return 0;
    writer = std::make_unique<FILEWRITER>(fp);
    header = FileHeader{};
    int ok = WriteHeader() && WriteInfo(width, height) && WritePalette(palette);
    if (ok) {
        paddedWidth = (width + 3) & ~3;
        // Room for the whole image row and for a padded row read from column x.
        int64_t size = std::max<int64_t>(image->GetWidth(), static_cast<int64_t>(x) + paddedWidth);
        rowBuffer = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
        ok = rowBuffer && WriteImage(image, x, y, height);
        ReleaseRowBuffer();
    }
    if (ok) {
        int64_t end = writer->Tell();
        header.fileSize = static_cast<uint32_t>(end);
        header.pixelOffset = PIXEL_OFFSET;
        ok = end >= 0 && WriteHeader();
    }
    ok = writer->Flush() && ok;
    writer.reset();
    return ok;
}

int BMPFILETOOL::WriteHeader()
{
    if (!writer)
        writer = std::make_unique<FILEWRITER>(fp);
    if (!writer->Seek(0))
        return 0;
    writer->Put16(header.type);
    writer->Put32(header.fileSize);
    writer->Put16(header.reserved1);
    writer->Put16(header.reserved2);
    writer->Put32(header.pixelOffset);
    // The header is rewritten at the end, after the rows: return to where they go.
    int ok = writer->Flush();
    if (ok && header.fileSize > FILE_HEADER_SIZE)
        ok = writer->Seek(static_cast<int32_t>(header.fileSize));
    return ok;
}

int BMPFILETOOL::WriteInfo(int width, int height)
{
    if (!writer)
        return 0;
    std::memset(info, 0, sizeof info);
    auto put32 = [this](int at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            info[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(0, INFO_SIZE);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    info[12] = 1;
    info[14] = 8;
    put32(20, static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    writer->Write(info, INFO_SIZE);
    return writer->Flush();
}

int BMPFILETOOL::WritePalette(RGBPALETTE *palette)
{
    if (!writer || !palette || !palette->GetLogPal())
        return 0;
    const unsigned char *entries = palette->GetLogPal() + RGBPALETTE::HEADER_SIZE;
    for (int i = 0; i < RGBPALETTE::NUM_ENTRIES; i++) {
        const unsigned char *e = entries + 4 * i;
        writer->Put8(e[2]);
        writer->Put8(e[1]);
        writer->Put8(e[0]);
        writer->Put8(0);
    }
    writer->Flush();
    return 1;
}

int BMPFILETOOL::WriteImageRow(IMAGE *image, int row, int x)
{
    if (!writer || !rowBuffer)
        return 0;
    const int imageWidth = image->GetWidth();
    std::memcpy(rowBuffer, image->SetOffset(0, row), static_cast<size_t>(imageWidth));
    // A padded row may reach past the end of the image row: those bytes are 0.
    int64_t end = static_cast<int64_t>(x) + paddedWidth;
    if (end > imageWidth)
        std::memset(rowBuffer + imageWidth, 0, static_cast<size_t>(end - imageWidth));
    writer->Write(rowBuffer + x, paddedWidth);
    return !writer->Failed();
}

int BMPFILETOOL::WriteImage(IMAGE *image, int x, int y, int height)
{
    for (int k = 0; k < height; k++)
        if (!WriteImageRow(image, y + height - 1 - k, x))
            return 0;
    return writer->Flush();
}
