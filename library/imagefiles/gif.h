#pragma once
// GIFFILETOOL: reads the first image of a GIF 87a or 89a file into an 8-bit image with its
// colours, and writes a rectangle of one as a single-image GIF 87a file with a 256-entry
// global colour table. Its LZW coder is its own: fixed tables and a character stack for
// strings that run over the end of a row when decoding, the hashed string table of
// LZWENCODER when encoding.

#include "imagefiles/imagefiletool.h"

#include <cstdint>
#include <memory>

class FILEREADER;
class FILEWRITER;
class LZWENCODER;

// Logical screen descriptor.
struct GIFSCRDSC {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t flags = 0;
    uint8_t background = 0;
    uint8_t aspect = 0;

    int IsGCT() const { return flags >> 7 & 1; }
    int NumColors() const { return IsGCT() ? 2 << (flags & 7) : 0; }
};

// Image descriptor.
struct GIFIMGDSC {
    uint8_t separator = 0;
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t flags = 0;

    int IsLCT() const { return flags >> 7 & 1; }
    int IsInterlaced() const { return flags >> 6 & 1; }
    int NumColors() const { return IsLCT() ? 2 << (flags & 7) : 0; }
};

class GIFFILETOOL : public IMAGEFILETOOL
{
public:
    explicit GIFFILETOOL(FILE *fp);
    // Reads the file's size bytes at data (see IMAGEFILETOOL).
    GIFFILETOOL(const void *data, size_t size);
    ~GIFFILETOOL() override;

    int LoadImage(IMAGE *image, RGBPALETTE *palette) override;
    int SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette) override;

    // Reading.
    int ReadHeader();
    int ReadScrDSC();
    int ReadGCT(RGBPALETTE *palette);
    int ReadImgDSC();
    int ReadLCT(RGBPALETTE *palette);
    int ReadImage(IMAGE *image, RGBPALETTE *palette);
    int Decode(IMAGE *image);
    int ReadRow(IMAGE *image, int row);
    int GetCodeSize();
    int InitDecoding();
    void ClearTable();
    // The next code, or -1 when the image data has ended.
    int GetCode();
    // The next byte of the image data, or -1 at its end (a zero-length sub-block or the
    // end of the file).
    int GetByte();
    void DeInit();

    // Writing.
    int WriteHeader();
    int WriteScrDSC(int width, int height);
    int WriteGCT(RGBPALETTE *palette);
    int WriteImage(IMAGE *image, int x, int y, int width, int height);
    int WriteImgDSC(int width, int height);
    int Encode(IMAGE *image, int x, int y, int width, int height);
    int WriteRow(IMAGE *image, int row, int x, int width);
    int PutCodeSize(int size);

    const GIFSCRDSC &GetScreen() const { return screen; }
    const GIFIMGDSC &GetImageDescriptor() const { return descriptor; }

    static constexpr int TABLE_SIZE = 5011;
    static constexpr int MAX_CODES = 4096;
    static constexpr int MAX_CODE_SIZE = 12;

private:
    // The decoder's four tables and its sub-block buffer.
    struct Tables {
        int16_t table[4][TABLE_SIZE];
        unsigned char subBlock[256];
    };
    // The decoder's running state, kept in one record so that the row loop can work on a
    // local copy (its pixel stores could otherwise alias every field).
    struct State {
        int stackDepth = 0;
        int codeSize = 0;
        int initCodeSize = 0;
        int nextCode = 0;
        int limit = 0;
        int prevCode = -1;
        int firstCh = 0;
        int clearCode = 0;
        int endCode = 0;
        int startTable = 0;     // the next code opens a fresh table: no string is added for it
        int finished = 0;       // the image data has ended: the remaining pixels stay 0
        uint32_t bitBuffer = 0; // bits read but not yet used
        int bitCount = 0;
        int blockLength = 0;
        int blockIndex = 0;
    };
    int16_t *Prefix() { return tables->table[0]; }
    int16_t *Suffix() { return tables->table[1]; }
    int16_t *Stack() { return tables->table[2]; }
    int16_t *Length() { return tables->table[3]; } // each code's string length
    // Reads the next sub-block into the buffer and returns its length; 0 at the end of the
    // image data.
    int NextBlock();
    int ReadColorTable(RGBPALETTE *palette, int count);

    unsigned char header[6] = {};
    GIFSCRDSC screen;
    GIFIMGDSC descriptor;
    std::unique_ptr<Tables> tables;
    State state;

    std::unique_ptr<FILEREADER> reader;
    std::unique_ptr<FILEWRITER> writer;
    std::unique_ptr<LZWENCODER> encoder; // while Encode runs
};
