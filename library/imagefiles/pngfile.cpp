// PNG reading and writing through libpng, with its errors turned into reasons.

#include "imagefiles/pngfile.h"
#include "system/safefile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

namespace
{

// The largest picture a file may claim (as the library's other readers): 64 Mi pixels.
constexpr int64_t MAX_PIXELS = int64_t{1} << 26;

struct ERRORS {
    std::string message;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    auto *errors = static_cast<ERRORS *>(png_get_error_ptr(png));
    if (errors && errors->message.empty())
        errors->message = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Writes the file whole or not at all (SAFEFILE): a failure leaves what was there.
template <class WRITE> bool WriteFileSafely(const char *path, std::string *why, WRITE write)
{
    SAFEFILE file;
    FILE *fp = file.Open(path);
    if (!fp) {
        if (why)
            *why = std::strerror(errno);
        return false;
    }
    if (!write(fp)) {
        file.Abandon();
        return false;
    }
    if (!file.Commit()) {
        if (why)
            *why = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool IsPngSignature(const unsigned char *bytes, size_t size)
{
    return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

bool ReadPng(FILE *fp, PNGPICTURE *picture, std::string *why)
{
    ERRORS errors;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        if (why)
            *why = "no memory";
        return false;
    }
    PNGPICTURE result;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (why)
            *why = "damaged PNG: " + errors.message;
        return false;
    }
    png_init_io(png, fp);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    png_uint_32 width, height;
    int bits, type, interlace;
    png_get_IHDR(png, info, &width, &height, &bits, &type, &interlace, nullptr, nullptr);
    if (int64_t{width} * height > MAX_PIXELS) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (why)
            *why = std::to_string(width) + " x " + std::to_string(height) +
                   " pixels: more than a picture may have";
        return false;
    }
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.fileBits = bits;
    result.fileColourType = type;
    result.interlaced = interlace != PNG_INTERLACE_NONE;

    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        result.kind = PNGPICTURE::PNG_PALETTE;
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        for (int i = 0; i < count; i++)
            result.palette.insert(result.palette.end(), {entries[i].red, entries[i].green, entries[i].blue});
        if (bits < 8)
            png_set_packing(png);
    } else if (type == PNG_COLOR_TYPE_GRAY && bits <= 8 && !transparent) {
        result.kind = PNGPICTURE::PNG_GREY;
        if (bits < 8)
            png_set_expand_gray_1_2_4_to_8(png);
    } else {
        // Everything else as 8-bit RGB, with alpha when the file has any.
        if (bits == 16)
            png_set_strip_16(png);
        if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        if (bits < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (transparent)
            png_set_tRNS_to_alpha(png);
        const bool alpha = transparent || (type & PNG_COLOR_MASK_ALPHA);
        result.kind = alpha ? PNGPICTURE::PNG_RGBA : PNGPICTURE::PNG_RGB;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != static_cast<size_t>(result.width) * result.Channels())
        png_error(png, "unexpected row size");
    result.pixels.resize(rowBytes * result.height);
    rows.resize(static_cast<size_t>(result.height));
    for (int y = 0; y < result.height; y++)
        rows[static_cast<size_t>(y)] = result.pixels.data() + rowBytes * static_cast<size_t>(y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *picture = std::move(result);
    return true;
}

bool ReadPngFile(const char *path, PNGPICTURE *picture, std::string *why)
{
    errno = 0;
    FILE *fp = std::fopen(path, "rb");
    if (!fp) {
        if (why)
            *why = std::strerror(errno);
        return false;
    }
    bool ok = ReadPng(fp, picture, why);
    std::fclose(fp);
    return ok;
}

namespace
{

bool WritePng(FILE *fp, int width, int height, int type, const uint8_t *pixels, ptrdiff_t stride,
              const uint8_t *rgb, std::string *why)
{
    if (width <= 0 || height <= 0 || !pixels) {
        if (why)
            *why = "an empty picture";
        return false;
    }
    ERRORS errors;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        if (why)
            *why = "no memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (why)
            *why = errors.message.empty() ? std::strerror(errno) : errors.message;
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_color entries[256];
        for (int i = 0; i < 256; i++)
            entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
        png_set_PLTE(png, info, entries, 256);
        // Indices gain nothing from the byte-wise predictors.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, pixels + stride * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::ferror(fp)) {
        if (why)
            *why = std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

} // namespace

bool WritePalettePng(FILE *fp, int width, int height, const uint8_t *indices, ptrdiff_t stride,
                     const uint8_t *rgb, std::string *why)
{
    return rgb && WritePng(fp, width, height, PNG_COLOR_TYPE_PALETTE, indices, stride, rgb, why);
}

bool WritePalettePngFile(const char *path, int width, int height, const uint8_t *indices, ptrdiff_t stride,
                         const uint8_t *rgb, std::string *why)
{
    return WriteFileSafely(
        path, why, [&](FILE *fp) { return WritePalettePng(fp, width, height, indices, stride, rgb, why); });
}

bool WriteRgbPngFile(const char *path, int width, int height, const uint8_t *rgb, std::string *why)
{
    return WriteFileSafely(path, why, [&](FILE *fp) {
        return WritePng(fp, width, height, PNG_COLOR_TYPE_RGB, rgb, ptrdiff_t{3} * width, nullptr, why);
    });
}
