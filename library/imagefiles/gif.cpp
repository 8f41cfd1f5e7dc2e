#include "imagefiles/gif.h"

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/lzw.h"
#include "imagefiles/streams.h"

#include <cstring>
#include <new>

namespace
{

constexpr int IMAGE_SEPARATOR = 0x2C;
constexpr int EXTENSION = 0x21;
constexpr int TRAILER = 0x3B;

} // namespace

GIFFILETOOL::GIFFILETOOL(FILE *stream) : IMAGEFILETOOL(stream) {}
GIFFILETOOL::GIFFILETOOL(const void *data, size_t size) : IMAGEFILETOOL(data, size) {}

GIFFILETOOL::~GIFFILETOOL()
{
    DeInit();
}

void GIFFILETOOL::DeInit()
{
    tables.reset();
}

// ---- Reading -------------------------------------------------------------------------

int GIFFILETOOL::LoadImage(IMAGE *image, RGBPALETTE *palette)
{
    if (!image)
        return 0;
    reader = NewReader();
    int ok = ReadHeader() && ReadScrDSC() && (!screen.IsGCT() || ReadGCT(palette));
    if (ok) {
        // Walk the blocks of the data stream: extensions are passed over sub-block by
        // sub-block, the trailer or the end of the file ends the search, and a stray byte
        // between blocks is skipped.
        ok = 0;
        for (;;) {
            const int block = reader->Get8();
            if (block < 0 || block == TRAILER) {
                Refuse("a GIF file that holds no image");
                break;
            }
            if (block == IMAGE_SEPARATOR) {
                ok = ReadImage(image, palette);
                break;
            }
            if (block != EXTENSION)
                continue;
            reader->Get8(); // the extension's label
            for (int length; (length = reader->Get8()) > 0;)
                reader->Skip(length);
        }
    }
    if (!ok)
        DeInit();
    reader.reset();
    return ok;
}

int GIFFILETOOL::ReadHeader()
{
    if (!reader)
        reader = NewReader();
    reader->Seek(0);
    if (!reader->Read(header, sizeof header) || std::memcmp(header, "GIF", 3) != 0)
        return Refuse("not a GIF file (no \"GIF\" at its start)");
    if (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0)
        return Refuse("GIF version \"%.3s\" (87a and 89a are read)",
                      reinterpret_cast<const char *>(header + 3));
    return 1;
}

int GIFFILETOOL::ReadScrDSC()
{
    if (!reader)
        return 0;
    screen.width = static_cast<uint16_t>(reader->Get16());
    screen.height = static_cast<uint16_t>(reader->Get16());
    screen.flags = static_cast<uint8_t>(reader->Get8());
    screen.background = static_cast<uint8_t>(reader->Get8());
    const int aspect = reader->Get8();
    screen.aspect = static_cast<uint8_t>(aspect);
    return aspect >= 0 ? 1 : Refuse("a GIF file cut short in its screen descriptor");
}

int GIFFILETOOL::ReadColorTable(RGBPALETTE *palette, int count)
{
    if (!reader)
        return 0;
    unsigned char *entries = palette ? palette->GetLogPal() : nullptr;
    if (!entries) {
        reader->Skip(3 * count);
        return 1;
    }
    unsigned char rgb[3 * 256];
    reader->Read(rgb, 3 * count);
    for (int i = 0; i < count; i++)
        std::memcpy(entries + RGBPALETTE::HEADER_SIZE + 4 * i, rgb + 3 * i, 3);
    return 1;
}

int GIFFILETOOL::ReadGCT(RGBPALETTE *palette)
{
    return ReadColorTable(palette, screen.NumColors());
}

int GIFFILETOOL::ReadLCT(RGBPALETTE *palette)
{
    return ReadColorTable(palette, descriptor.NumColors());
}

int GIFFILETOOL::ReadImgDSC()
{
    if (!reader)
        return 0;
    // The separator has just been read by the block walk.
    descriptor.separator = IMAGE_SEPARATOR;
    descriptor.left = static_cast<uint16_t>(reader->Get16());
    descriptor.top = static_cast<uint16_t>(reader->Get16());
    descriptor.width = static_cast<uint16_t>(reader->Get16());
    descriptor.height = static_cast<uint16_t>(reader->Get16());
    const int flags = reader->Get8();
    descriptor.flags = static_cast<uint8_t>(flags);
    return flags >= 0 ? 1 : Refuse("a GIF file cut short in its image descriptor");
}

int GIFFILETOOL::ReadImage(IMAGE *image, RGBPALETTE *palette)
{
    if (!ReadImgDSC())
        return 0;
    if (descriptor.IsLCT() && !ReadLCT(palette))
        return 0;
    if (!CreatePicture(image, descriptor.width, descriptor.height))
        return 0;
    if (Decode(image))
        return 1;
    // What a failed decode left is not to be shown.
    image->Clear(0);
    return 0;
}

int GIFFILETOOL::GetCodeSize()
{
    const int size = reader ? reader->Get8() : -1;
    // Clear codes of 2 to 2048 leave room in the 4096 codes for the end code and strings.
    if (size < 0)
        return Refuse("a GIF file cut short before its image data");
    if (size < 1 || size > MAX_CODE_SIZE - 1)
        return Refuse("GIF with an LZW minimum code size of %d", size);
    state.initCodeSize = state.codeSize = size + 1;
    state.clearCode = 1 << size;
    state.endCode = state.clearCode + 1;
    state.nextCode = state.clearCode + 2;
    state.limit = 1 << state.codeSize;
    return 1;
}

int GIFFILETOOL::InitDecoding()
{
    tables.reset(new (std::nothrow) Tables);
    if (!tables)
        return 0;
    ClearTable();
    return 1;
}

void GIFFILETOOL::ClearTable()
{
    int16_t *prefix = Prefix(), *suffix = Suffix(), *length = Length();
    for (int code = 0; code < state.clearCode; code++) {
        prefix[code] = -1;
        suffix[code] = static_cast<int16_t>(code);
        length[code] = 1;
    }
    state.nextCode = state.clearCode + 2;
}

int GIFFILETOOL::Decode(IMAGE *image)
{
    if (!GetCodeSize() || !InitDecoding())
        return 0;
    state.stackDepth = 0;
    state.blockLength = state.blockIndex = 0;
    state.bitBuffer = 0;
    state.bitCount = 0;
    state.startTable = 1;
    state.finished = 0;
    state.prevCode = -1;

    const int height = image->GetHeight();
    if (!descriptor.IsInterlaced()) {
        for (int row = 0; row < height; row++)
            if (!ReadRow(image, row))
                return 0;
        return 1;
    }
    static const int passStart[4] = {0, 4, 2, 1};
    static const int passStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; pass++)
        for (int row = passStart[pass]; row < height; row += passStep[pass])
            if (!ReadRow(image, row))
                return 0;
    return 1;
}

int GIFFILETOOL::NextBlock()
{
    // A zero-length sub-block ends the image data, as does the end of the file.
    const int length = reader ? reader->Get8() : -1;
    if (length <= 0)
        return 0;
    const int available = reader->Remaining() < length ? static_cast<int>(reader->Remaining()) : length;
    if (available <= 0)
        return 0;
    reader->Read(tables->subBlock, available);
    return available;
}

int GIFFILETOOL::GetByte()
{
    if (!tables)
        return -1;
    if (state.blockIndex >= state.blockLength) {
        state.blockLength = NextBlock();
        state.blockIndex = 0;
        if (state.blockLength == 0)
            return -1;
    }
    return tables->subBlock[state.blockIndex++];
}

int GIFFILETOOL::GetCode()
{
    // Codes are packed least significant bit first.
    while (state.bitCount < state.codeSize) {
        const int byte = GetByte();
        if (byte < 0)
            return -1;
        state.bitBuffer |= static_cast<uint32_t>(byte) << state.bitCount;
        state.bitCount += 8;
    }
    const int code = static_cast<int>(state.bitBuffer & ((1u << state.codeSize) - 1));
    state.bitBuffer >>= state.codeSize;
    state.bitCount -= state.codeSize;
    return code;
}

int GIFFILETOOL::ReadRow(IMAGE *image, int row)
{
    if (!tables)
        return 0;
    unsigned char *const dst = image->SetOffset(0, row);
    const int width = image->GetWidth();
    int16_t *const prefix = Prefix(), *const suffix = Suffix(), *const length = Length(),
                   *const stack = Stack();
    const unsigned char *const block = tables->subBlock;
    State s = state;
    int x = 0;
    int ok = 1;
    while (x < width && s.stackDepth > 0)
        dst[x++] = static_cast<unsigned char>(stack[--s.stackDepth]);

    while (x < width && !s.finished) {
        // The next code, least significant bit first.
        while (s.bitCount < s.codeSize) {
            if (s.blockIndex >= s.blockLength) {
                s.blockLength = NextBlock();
                s.blockIndex = 0;
                if (s.blockLength == 0) {
                    s.finished = 1;
                    break;
                }
            }
            s.bitBuffer |= static_cast<uint32_t>(block[s.blockIndex++]) << s.bitCount;
            s.bitCount += 8;
        }
        if (s.finished)
            break;
        const int code = static_cast<int>(s.bitBuffer & ((1u << s.codeSize) - 1));
        s.bitBuffer >>= s.codeSize;
        s.bitCount -= s.codeSize;

        if (code == s.endCode) {
            s.finished = 1;
            break;
        }
        if (code == s.clearCode) {
            for (int c = 0; c < s.clearCode; c++) {
                prefix[c] = -1;
                suffix[c] = static_cast<int16_t>(c);
                length[c] = 1;
            }
            s.nextCode = s.clearCode + 2;
            s.codeSize = s.initCodeSize;
            s.limit = 1 << s.codeSize;
            s.startTable = 1;
            continue;
        }
        // A pixel is a palette index of 8 bits, and a code the table does not have yet
        // (other than the one about to be added) cannot be decoded.
        if ((code < s.clearCode && code > 255) || code > s.nextCode ||
            (s.startTable && code >= s.clearCode)) {
            ok = 0;
            break;
        }
        if (s.startTable) {
            s.startTable = 0;
            s.prevCode = s.firstCh = code;
            dst[x++] = static_cast<unsigned char>(code);
            continue;
        }
        // The new string is the previous one and the first character of this one. A code
        // already in the table is written first, which finds that character; the code about
        // to be added starts with the previous string's first character, so it is added
        // before it is written.
        auto add = [&] {
            if (s.nextCode < MAX_CODES) {
                prefix[s.nextCode] = static_cast<int16_t>(s.prevCode);
                suffix[s.nextCode] = static_cast<int16_t>(s.firstCh);
                length[s.nextCode] = static_cast<int16_t>(length[s.prevCode] + 1);
                s.nextCode++;
            }
        };
        const int known = code < s.nextCode;
        if (!known)
            add();
        // Write the string of code backwards from its last character when it fits in the
        // row, else through the stack, which holds it in reverse so that popping gives the
        // characters left to right and keeps what does not fit for the next row.
        const int n = length[code];
        int c = code;
        if (width - x >= n) {
            unsigned char *p = dst + x + n - 1;
            while (c >= s.clearCode) {
                *p-- = static_cast<unsigned char>(suffix[c]);
                c = prefix[c];
            }
            *p = static_cast<unsigned char>(c);
            x += n;
        } else {
            if (s.stackDepth + n > TABLE_SIZE) {
                ok = 0;
                break;
            }
            while (c >= s.clearCode) {
                stack[s.stackDepth++] = suffix[c];
                c = prefix[c];
            }
            stack[s.stackDepth++] = static_cast<int16_t>(c);
            while (x < width && s.stackDepth > 0)
                dst[x++] = static_cast<unsigned char>(stack[--s.stackDepth]);
        }
        s.firstCh = c;
        if (known)
            add();
        if (!ok)
            break;
        s.prevCode = code;
        if (s.nextCode >= s.limit && s.codeSize < MAX_CODE_SIZE) {
            s.codeSize++;
            s.limit <<= 1;
        }
    }
    state = s;
    if (!ok)
        return Refuse("damaged LZW data at byte %lld (row %d)",
                      static_cast<long long>(reader->Tell() - (s.blockLength - s.blockIndex)), row);
    // Pixels that the data does not reach (a short file, an early end code) are 0.
    if (x < width)
        std::memset(dst + x, 0, static_cast<size_t>(width - x));
    return 1;
}

// ---- Writing -------------------------------------------------------------------------

int GIFFILETOOL::SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette)
{
    if (!InsideImage(image, x, y, width, height) || width > 0xFFFF || height > 0xFFFF)
        return 0;
    writer = std::make_unique<FILEWRITER>(fp);
    int ok = WriteHeader() && WriteScrDSC(width, height) && WriteGCT(palette) &&
             WriteImage(image, x, y, width, height);
    if (ok)
        writer->Put8(TRAILER);
    ok = writer->Flush() && ok;
    writer.reset();
    return ok;
}

int GIFFILETOOL::WriteHeader()
{
    if (!writer)
        writer = std::make_unique<FILEWRITER>(fp);
    std::memcpy(header, "GIF87a", 6);
    if (!writer->Seek(0))
        return 0;
    writer->Write(header, sizeof header);
    return writer->Flush();
}

int GIFFILETOOL::WriteScrDSC(int width, int height)
{
    if (!writer)
        return 0;
    screen.width = static_cast<uint16_t>(width);
    screen.height = static_cast<uint16_t>(height);
    screen.flags = 0xF7; // a global table of 256 entries, colour resolution 7
    screen.background = 0;
    screen.aspect = 0;
    writer->Put16(screen.width);
    writer->Put16(screen.height);
    writer->Put8(screen.flags);
    writer->Put8(screen.background);
    writer->Put8(screen.aspect);
    return writer->Flush();
}

int GIFFILETOOL::WriteGCT(RGBPALETTE *palette)
{
    if (!writer || !palette || !palette->GetLogPal())
        return 0;
    const unsigned char *entries = palette->GetLogPal() + RGBPALETTE::HEADER_SIZE;
    for (int i = 0; i < RGBPALETTE::NUM_ENTRIES; i++)
        writer->Write(entries + 4 * i, 3);
    return 1;
}

int GIFFILETOOL::WriteImgDSC(int width, int height)
{
    if (!writer)
        return 0;
    descriptor = GIFIMGDSC{};
    descriptor.separator = IMAGE_SEPARATOR;
    descriptor.width = static_cast<uint16_t>(width);
    descriptor.height = static_cast<uint16_t>(height);
    descriptor.flags = 0x07;
    writer->Put8(descriptor.separator);
    writer->Put16(descriptor.left);
    writer->Put16(descriptor.top);
    writer->Put16(descriptor.width);
    writer->Put16(descriptor.height);
    writer->Put8(descriptor.flags);
    return writer->Flush();
}

int GIFFILETOOL::WriteImage(IMAGE *image, int x, int y, int width, int height)
{
    if (!WriteImgDSC(width, height) || !Encode(image, x, y, width, height))
        return 0;
    writer->Put8(0); // block terminator
    return 1;
}

int GIFFILETOOL::PutCodeSize(int size)
{
    if (!writer)
        return 0;
    writer->Put8(size);
    return 1;
}

namespace
{

// Hands an encoder's sub-blocks to the file.
class WRITERSINK : public LZWSINK
{
public:
    explicit WRITERSINK(FILEWRITER *target) : writer(target) {}
    void PutBlock(const unsigned char *block, int size) override { writer->Write(block, size); }

private:
    FILEWRITER *writer;
};

} // namespace

int GIFFILETOOL::Encode(IMAGE *image, int x, int y, int width, int height)
{
    if (!PutCodeSize(8))
        return 0;
    WRITERSINK sink(writer.get());
    encoder = std::make_unique<LZWENCODER>(&sink);
    int ok = encoder->InitEncoding(8);
    for (int row = y; ok && row < y + height; row++)
        ok = WriteRow(image, row, x, width);
    if (ok)
        encoder->Finish();
    encoder.reset();
    return ok && !writer->Failed();
}

int GIFFILETOOL::WriteRow(IMAGE *image, int row, int x, int width)
{
    const unsigned char *src = image->SetOffset(x, row);
    if (!src || !encoder)
        return 0;
    encoder->Encode(src, width);
    return 1;
}
