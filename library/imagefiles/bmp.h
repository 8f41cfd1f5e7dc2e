#pragma once
// BMPFILETOOL: reads bitmaps of 1, 4 or 8 bits per pixel into an 8-bit image, uncompressed
// (rows bottom-up, or top-down under a negative height) or run-length coded, with a 40-byte (or longer)
// information header or the old 12-byte one and its 3-byte colours; writes a rectangle of one as an 8-bit
// bitmap with a 40-byte header and a 256-entry colour table.

#include "imagefiles/imagefiletool.h"

#include <cstdint>
#include <memory>

class FILEREADER;
class FILEWRITER;

class BMPFILETOOL : public IMAGEFILETOOL
{
public:
    explicit BMPFILETOOL(FILE *fp);
    // Reads the file's size bytes at data (see IMAGEFILETOOL).
    BMPFILETOOL(const void *data, size_t size);
    ~BMPFILETOOL() override;

    int LoadImage(IMAGE *image, RGBPALETTE *palette) override;
    int SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette) override;

    // Reading steps, in file order.
    int ReadHeader();
    int ReadInfo();
    int ReadPalette(RGBPALETTE *palette);
    int ReadImage(IMAGE *image);
    int ReadRowBW(IMAGE *image, int row);
    int ReadRow16(IMAGE *image, int row);
    int ReadRow256(IMAGE *image, int row);

    // Writing steps.
    int WriteHeader();
    int WriteInfo(int width, int height);
    int WritePalette(RGBPALETTE *palette);
    int WriteImageRow(IMAGE *image, int row, int x);
    int WriteImage(IMAGE *image, int x, int y, int height);

    static constexpr int FILE_HEADER_SIZE = 14;
    static constexpr int INFO_SIZE = 40;
    // The old information header: size, 16-bit width, height, planes and bit count.
    static constexpr int CORE_SIZE = 12;
    static constexpr int PIXEL_OFFSET = FILE_HEADER_SIZE + INFO_SIZE + 256 * 4;
    // Compression values.
    static constexpr uint32_t COMPRESSION_RGB = 0;
    static constexpr uint32_t COMPRESSION_RLE8 = 1;
    static constexpr uint32_t COMPRESSION_RLE4 = 2;

private:
    struct FileHeader {
        uint16_t type = 0x4D42; // "BM"
        uint32_t fileSize = 0;
        uint16_t reserved1 = 0;
        uint16_t reserved2 = 0;
        uint32_t pixelOffset = 0;
    };

    uint32_t Info32(int at) const;
    unsigned Info16(int at) const;
    int32_t Width() const { return static_cast<int32_t>(Info32(4)); }
    int32_t Height() const { return static_cast<int32_t>(Info32(8)); }
    int BitCount() const { return static_cast<int>(Info16(14)); }
    bool IsCore() const { return Info32(0) == CORE_SIZE; }
    // Decodes run-length coded rows of 8 or 4 bits.
    int ReadImageRLE(IMAGE *image, int bits);
    // Reads one file row into the row buffer.
    int ReadFileRow();
    void ReleaseRowBuffer();

    FileHeader header;
    unsigned char info[INFO_SIZE] = {};
    unsigned char *rowBuffer = nullptr;
    int32_t paddedWidth = 0;
    int64_t rowLength = 0;

    // The stream's reader or writer while a load or save runs.
    std::unique_ptr<FILEREADER> reader;
    std::unique_ptr<FILEWRITER> writer;
};
