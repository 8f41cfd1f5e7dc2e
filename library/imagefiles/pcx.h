#pragma once
// PCXFILETOOL: reads run-length coded PCX images of 1 to 4 bit-planes of one bit, or one
// plane of 8 bits, into an 8-bit image; writes a rectangle of one as a 256-colour PCX file.

#include "imagefiles/imagefiletool.h"

#include <cstdint>
#include <memory>

class FILEREADER;
class FILEWRITER;

class PCXFILETOOL : public IMAGEFILETOOL
{
public:
    explicit PCXFILETOOL(FILE *fp);
    // Reads the file's size bytes at data (see IMAGEFILETOOL).
    PCXFILETOOL(const void *data, size_t size);
    ~PCXFILETOOL() override;

    int LoadImage(IMAGE *image, RGBPALETTE *palette) override;
    int SaveImage(IMAGE *image, int x, int y, int width, int height, RGBPALETTE *palette) override;

    int ReadHeader();
    int ReadImage(IMAGE *image);
    int ReadImageRow2(IMAGE *image, int row);
    int ReadImageRow4(IMAGE *image, int row);
    int ReadImageRow16(IMAGE *image, int row);
    int ReadImageRow256(IMAGE *image, int row);
    int ReadPalette(RGBPALETTE *palette);

    int WriteHeader(int width, int height);
    int WriteImageRow256(IMAGE *image, int x, int width, int y);
    int WriteImage(IMAGE *image, int x, int y, int width, int height);
    int WritePalette(RGBPALETTE *palette);

    static constexpr int HEADER_SIZE = 128;
    static constexpr int MARKER = 12; // precedes the 256 colours at the end of the file
    // The widest and tallest picture the writer stores (its padded line must fit as well).
    static constexpr int MAX_SIZE = 32766;

    // Header fields the reader uses.
    int BitsPerPixel() const { return header[3]; }
    int Planes() const { return header[65]; }
    int BytesPerLine() const { return Header16(66); }
    int Width() const { return Header16(8) - Header16(4) + 1; }
    int Height() const { return Header16(10) - Header16(6) + 1; }

private:
    int Header16(int at) const { return static_cast<int16_t>(header[at] | header[at + 1] << 8); }
    void PutHeader16(int at, int value);
    // 1 when the header's depth and plane layout can be read into a picture this wide.
    int Supported(int width) const;
    // Decodes one row of the bit-plane form, 1 to 4 planes.
    int ReadPlaneRow(IMAGE *image, int row, int planes);
    void ReleaseRowBuffer();

    unsigned char header[HEADER_SIZE] = {};
    unsigned char *rowBuffer = nullptr;

    std::unique_ptr<FILEREADER> reader;
    std::unique_ptr<FILEWRITER> writer;
};
