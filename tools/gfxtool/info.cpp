// gfxtool info: what a file is.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animgif.h"
#include "engine/engine.h"
#include "engine/importer.h"
#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "imagefiles/flic.h"
#include "imagefiles/imagefiletool.h"
#include "imagefiles/pngfile.h"
#include "imagefiles/truecolour.h"
#include "render/shadetable.h"
#include "system/files.h"
#include "tool.h"

namespace
{

bool InfoTrueColour(const char *path);

struct IMAGEHEADER {
    int width = 0, height = 0;
    int bits = 0;    // bits per pixel as the file stores them
    int colours = 0; // entries of the file's palette
};

uint32_t LE16(const unsigned char *b)
{
    return b[0] | b[1] << 8;
}
uint32_t LE32(const unsigned char *b)
{
    return LE16(b) | LE16(b + 2) << 16;
}

// The depth and palette size that the file's header declares.
IMAGEHEADER ReadImageHeader(const char *path, int type)
{
    IMAGEHEADER header;
    FILE *fp = FileSys.Open(path, FS_BINARY);
    if (!fp)
        return header;
    unsigned char head[128] = {};
    size_t got = std::fread(head, 1, sizeof head, fp);
    if (type == FT_BMP && got >= 26 && LE32(head + 14) == 12) {
        // The old 12-byte header: the bit count at 24, a full table of 3-byte entries unless
        // the pixel offset ends it sooner.
        header.width = static_cast<int>(LE16(head + 18));
        header.height = static_cast<int>(LE16(head + 20));
        header.bits = static_cast<int>(LE16(head + 24));
        if (header.bits <= 8) {
            const uint32_t offset = LE32(head + 10), full = 1u << header.bits;
            header.colours =
                static_cast<int>(offset >= 26 && offset < 26 + 3 * full ? (offset - 26) / 3 : full);
        }
    } else if (type == FT_BMP && got >= 50) {
        header.width = static_cast<int32_t>(LE32(head + 18));
        header.height = static_cast<int32_t>(LE32(head + 22));
        header.bits = static_cast<int>(LE16(head + 28));
        uint32_t used = LE32(head + 46);
        if (header.bits <= 8)
            header.colours = used ? static_cast<int>(used > 256 ? 256 : used) : 1 << header.bits;
    } else if (type == FT_PCX && got >= 66) {
        header.width = static_cast<int16_t>(LE16(head + 8)) - static_cast<int16_t>(LE16(head + 4)) + 1;
        header.height = static_cast<int16_t>(LE16(head + 10)) - static_cast<int16_t>(LE16(head + 6)) + 1;
        header.bits = head[3] * head[65];
        // An 8-bit single-plane picture carries 256 colours after the pixels, the others 16 in the header.
        int marker = -1;
        if (head[3] == 8 && head[65] == 1 && FileSys.Seek(fp, -769, SEEK_END) == 0)
            marker = FileSys.GetCh(fp);
        header.colours = marker == 0x0C ? 256 : 16;
    } else if (type == FT_PNG && got >= 26) {
        header.width = static_cast<int>(head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]);
        header.height = static_cast<int>(head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]);
        static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
        header.bits = head[24] * (head[25] <= 6 ? channels[head[25]] : 0);
        PNGPICTURE png;
        if (head[25] == 3 && ReadPngFile(path, &png, nullptr))
            header.colours = static_cast<int>(png.palette.size() / 3);
    } else if (type == FT_GIF && got >= 11) {
        header.width = static_cast<int>(LE16(head + 6));
        header.height = static_cast<int>(LE16(head + 8));
        header.bits = (head[10] & 7) + 1;
        header.colours = (head[10] & 0x80) ? 1 << header.bits : 0;
    }
    FileSys.Close(fp);
    return header;
}

void ListPalette(RGBPALETTE *palette, int count)
{
    const unsigned char *block = palette->GetLogPal();
    for (int i = 0; i < count && i < 256; i++)
        std::printf("  %3d: %3d %3d %3d\n", i, block[4 + 4 * i], block[5 + 4 * i], block[6 + 4 * i]);
}

int InfoImage(const char *command, const char *path, int type, bool list)
{
    IMAGE image;
    RGBPALETTE palette;
    ClearPalette(&palette);
    IMAGEHEADER header = ReadImageHeader(path, type);
    if (!Grafix.LoadImage(path, &image, &palette)) {
        // A true-colour picture the converter takes.
        const std::string reason = IMAGEFILETOOL::LastReason();
        if (InfoTrueColour(path))
            return TOOL_OK;
        IMAGEFILETOOL::SetLastReason(reason.c_str());
        // What the header says, before why the picture cannot be read.
        std::printf("%s: %s image, %d x %d, %d bits per pixel\n", path, ImageTypeName(type), header.width,
                    header.height, header.bits);
        return Fail(TOOL_FAILED, command, "'%s' is a %s image that cannot be read%s", path,
                    ImageTypeName(type), Because().c_str());
    }
    bool used[256] = {};
    int distinct = 0;
    for (int y = 0; y < image.GetHeight(); y++) {
        const unsigned char *row = image.SetOffset(0, y);
        for (int x = 0; x < image.GetWidth(); x++)
            if (!used[row[x]]) {
                used[row[x]] = true;
                distinct++;
            }
    }
    // An animated GIF: the frame count after what its first image shows.
    std::string frames;
    if (type == FT_GIF)
        if (int count = CountGifFrames(path, nullptr); count > 1)
            frames = ", " + std::to_string(count) + " frames";
    std::printf("%s: %s image, %d x %d, %d bits per pixel, %d-colour palette, %d colours used%s\n", path,
                ImageTypeName(type), image.GetWidth(), image.GetHeight(), header.bits, header.colours,
                distinct, frames.c_str());
    if (list)
        ListPalette(&palette, header.colours ? header.colours : 256);
    return TOOL_OK;
}

int InfoPalette(const char *command, const char *path, FILEKIND kind, bool list)
{
    // The number of entries the file declares, as the file has it.
    std::string declared = "?";
    if (FILE *fp = FileSys.Open(path, FS_BINARY)) {
        if (kind == KIND_PALETTE_RIFF) {
            unsigned char head[24];
            if (FileSys.Read(fp, head, 24))
                declared = std::to_string(static_cast<int16_t>(LE16(head + 22)));
        } else {
            char word[16], count[16];
            if (std::fscanf(fp, "%15s %15s %15s", word, word, count) == 3)
                declared = count;
        }
        FileSys.Close(fp);
    }
    RGBPALETTE palette;
    ClearPalette(&palette);
    if (!Grafix.LoadPalette(path, &palette)) {
        if (declared[0] == '-')
            return Fail(TOOL_FAILED, command, "'%s' is a damaged palette file: it declares %s entries", path,
                        declared.c_str());
        return Fail(TOOL_FAILED, command, "'%s' is a damaged palette file", path);
    }
    std::printf("%s: %s palette, %s entries\n", path, kind == KIND_PALETTE_RIFF ? "RIFF" : "JASC-PAL",
                declared.c_str());
    if (list)
        ListPalette(&palette, std::max(0, std::atoi(declared.c_str())));
    return TOOL_OK;
}

int InfoFlic(const char *command, const char *path, bool list)
{
    FLICFILE flic;
    if (!flic.Load(path))
        return Fail(TOOL_FAILED, command, "'%s' is a damaged FLI/FLC animation", path);
    bool fli = flic.GetKind() == 0;
    std::printf("%s: %s animation, %d x %d, %d frames, speed %d (%s per frame)\n", path, fli ? "FLI" : "FLC",
                flic.GetWidth(), flic.GetHeight(), flic.GetNumFrames(), flic.GetDefaultSpeed(),
                fli ? "1/70 s" : "ms");
    if (list) {
        flic.GetFirstPalette();
        ListPalette(flic.GetPalette(), 256);
    }
    return TOOL_OK;
}

int InfoShade(const char *command, const char *path)
{
    SHADETABLE table;
    if (!table.LoadTable(path))
        return Fail(TOOL_FAILED, command, "'%s' is a damaged shade table", path);
    int dark = table.GetNumDarkLevels(), light = table.GetNumLightLevels();
    std::printf("%s: shade table, %d dark levels, %d light levels (%d rows)\n", path, dark, light,
                dark + 1 + light);
    return TOOL_OK;
}

// A true-colour picture: its size and how many colours it holds.
bool InfoTrueColour(const char *path)
{
    RGBPICTURE picture;
    if (!LoadRgbPicture(path, &picture, nullptr))
        return false;
    std::vector<bool> seen(size_t{1} << 24);
    int distinct = 0;
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        const size_t colour = size_t{picture.rgb[i]} << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2];
        if (!seen[colour]) {
            seen[colour] = true;
            distinct++;
        }
    }
    std::string what = WhatItLooksLike(path);
    if (what.rfind("a ", 0) == 0 && what.find("image") != std::string::npos) {
        what = what.substr(2);
    } else {
        // A format without a signature (TGA): named by its extension.
        const char *dot = std::strrchr(path, '.');
        what = dot ? dot + 1 : "";
        for (char &c : what)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        what += what.empty() ? "image" : " image";
    }
    std::printf("%s: %s, %d x %d, true colour, %d colours used\n", path, what.c_str(), picture.width,
                picture.height, distinct);
    return true;
}

// A model: objects, triangles and the box around its points.
bool InfoModel(const char *path, std::string *why)
{
    IMPORTEDMODEL model;
    const char *format = "ASC";
    if (IsAscName(path)) {
        G3DENGINE engine;
        LINKEDLIST<POINT3D> points;
        LINKEDLIST<MESH> meshes;
        if (!engine.LoadASC(path, &points, &meshes) || meshes.GetNumObjects() == 0) {
            *why = "no triangles";
            return false;
        }
        for (LISTOBJECT<POINT3D> *node = points.GetHead(); node; node = node->next)
            model.points.push_back(node->data);
        model.corners.resize(static_cast<size_t>(meshes.GetNumObjects()) * 3);
        // The loader reads the first object; the others are counted by their markers.
        model.objects = 0;
        if (FILE *fp = FileSys.Open(path, FS_BINARY)) {
            char word[128];
            while (std::fscanf(fp, "%127s", word) == 1)
                model.objects += std::strcmp(word, "Vertices:") == 0;
            FileSys.Close(fp);
        }
        if (!model.points.empty()) {
            model.low = model.high = model.points[0];
            for (const POINT3D &p : model.points) {
                model.low = {std::min(model.low.x, p.x), std::min(model.low.y, p.y),
                             std::min(model.low.z, p.z)};
                model.high = {std::max(model.high.x, p.x), std::max(model.high.y, p.y),
                              std::max(model.high.z, p.z)};
            }
        }
    } else {
        if (!ImportModel(path, IMPORTOPTIONS{}, &model, why))
            return false;
        const char *dot = std::strrchr(path, '.');
        format = dot + 1;
    }
    std::string name = format;
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::printf("%s: %s model, %d object%s, %d triangles, %zu points, bounds %g %g %g to %g %g %g%s\n", path,
                name.c_str(), model.objects, model.objects == 1 ? "" : "s", model.GetNumTriangles(),
                model.points.size(), model.low.x, model.low.y, model.low.z, model.high.x, model.high.y,
                model.high.z,
                IsAscName(path) && model.objects > 1 ? " (the viewers show the first object)" : "");
    return true;
}

int InfoOther(const char *command, const char *path)
{
    if (InfoTrueColour(path))
        return TOOL_OK;
    std::string why;
    if (InfoModel(path, &why))
        return TOOL_OK;
    const std::string what = WhatItLooksLike(path);
    if (what.find("model") != std::string::npos)
        return Fail(TOOL_FAILED, command, "'%s' is %s that cannot be read: %s", path, what.c_str(),
                    why.c_str());
    if (!IsAscName(path) && what != "a folder" && what != "an empty file")
        return Fail(TOOL_FAILED, command, "'%s': not a file type gfxtool knows: it is %s (as a model: %s)",
                    path, what.c_str(), why.c_str());
    return Fail(TOOL_FAILED, command, "'%s': not a file type gfxtool knows: it is %s", path, what.c_str());
}

} // namespace

int RunInfo(const char *command, int argc, char **argv)
{
    ARGS args;
    if (!ParseArgs(command, argc, argv, {}, {"palette"}, &args))
        return TOOL_USAGE;
    if (args.positional.empty())
        return UsageError(command, "no file given");
    bool list = args.Has("palette");
    int status = TOOL_OK;
    for (const std::string &name : args.positional) {
        const char *path = name.c_str();
        int type;
        int result;
        switch (FILEKIND kind = Identify(path, &type)) {
        case KIND_MISSING:
            result = Fail(TOOL_FAILED, command, "cannot open '%s': %s", path, WhatItLooksLike(path).c_str());
            break;
        case KIND_IMAGE:
            result = InfoImage(command, path, type, list);
            break;
        case KIND_PALETTE_RIFF:
        case KIND_PALETTE_JASC:
            result = InfoPalette(command, path, kind, list);
            break;
        case KIND_FLIC:
            result = InfoFlic(command, path, list);
            break;
        case KIND_SHADETABLE:
            result = InfoShade(command, path);
            break;
        default:
            result = InfoOther(command, path);
            break;
        }
        if (result != TOOL_OK)
            status = result;
    }
    return status;
}
