#pragma once
// Image files by type: the one place that opens a still-image file, tells its type by its first
// bytes and hands it to the tool of that type.

#include <cstdio>

class IMAGE;
class IMAGEFILETOOL;
class RGBPALETTE;

// Image file types: ImageFileType's result and SaveImageFile's type.
enum : int {
    FT_UNKNOWN = 0,
    FT_PCX = 1,
    FT_GIF = 2,
    FT_BMP = 3,
    FT_PNG = 4, // 8-bit palette or grey, through libpng
};

// The type of the open file fp by its first bytes; FT_UNKNOWN for null or a short file.
int ImageFileType(FILE *fp);
// 1 for the types that have a tool.
int IsImageFileType(int type);
// A new tool of type on the stream fp; null for a type without a tool or without memory.
IMAGEFILETOOL *NewImageFileTool(int type, FILE *fp);

// Loads the file name into image (8 bits) and palette. 0 with ERR_FILE when it cannot be
// opened, ERR_NO_MEMORY without a tool for it, ERR_INVALID when the tool fails; the tools'
// LastReason says why.
int LoadImageFile(const char *name, IMAGE *image, RGBPALETTE *palette);
// Writes the rectangle (x, y, w, h), clipped by the caller, of image as a file of type; 1 on
// success.
int SaveImageFile(const char *name, int type, IMAGE *image, int x, int y, int w, int h, RGBPALETTE *palette);
