// gfxtool's shared pieces: argument parsing, messages, file recognition and palette loading.

#include "tool.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "grafix/grafix.h"
#include "graphics/palette.h"
#include "imagefiles/imagefiletool.h"
#include "system/files.h"

bool ARGS::Integer(const char *command, const char *name, int low, int high, int fallback, int *value) const
{
    auto found = options.find(name);
    if (found == options.end()) {
        *value = fallback;
        return true;
    }
    const char *text = found->second.c_str();
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || v < low || v > high) {
        Fail(TOOL_USAGE, command, "--%s wants a whole number from %d to %d, not '%s'", name, low, high, text);
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

bool ParseArgs(const char *command, int argc, char **argv, const std::vector<std::string> &valued,
               const std::vector<std::string> &flags, ARGS *args)
{
    auto listed = [](const std::vector<std::string> &list, const std::string &name) {
        for (const auto &entry : list)
            if (entry == name)
                return true;
        return false;
    };
    bool onlyFiles = false;
    for (int i = 0; i < argc; i++) {
        std::string arg = argv[i];
        if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
            args->positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            args->help = true;
            continue;
        }
        std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        std::string value;
        bool hasValue = false;
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (listed(flags, name) && !hasValue) {
            args->options[name] = "";
        } else if (listed(valued, name)) {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    Fail(TOOL_USAGE, command, "option --%s needs a value", name.c_str());
                    return false;
                }
                value = argv[++i];
            }
            args->options[name] = value;
        } else {
            Fail(TOOL_USAGE, command, "unknown option '%s' (see gfxtool %s --help)", arg.c_str(), command);
            return false;
        }
    }
    return true;
}

int Fail(int status, const char *command, const char *format, ...)
{
    std::fprintf(stderr, "gfxtool %s: ", command);
    va_list list;
    va_start(list, format);
    std::vfprintf(stderr, format, list);
    va_end(list);
    std::fputc('\n', stderr);
    return status;
}

int WriteError(const char *command, const char *path)
{
    if (errno == 0)
        return Fail(TOOL_FAILED, command, "cannot write '%s'%s", path, Because().c_str());
    return Fail(TOOL_FAILED, command, "cannot write '%s': %s", path, std::strerror(errno));
}

std::string Because()
{
    const char *reason = IMAGEFILETOOL::LastReason();
    return *reason ? std::string(": ") + reason : std::string();
}

int UsageError(const char *command, const char *what)
{
    return Fail(TOOL_USAGE, command, "%s (see gfxtool %s --help)", what, command);
}

int FinishOutput(int status)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    std::fprintf(stderr, "gfxtool: cannot write the standard output: %s\n",
                 std::strerror(errno ? errno : EIO));
    return status == TOOL_OK ? TOOL_FAILED : status;
}

FILEKIND Identify(const char *path, int *imageType)
{
    *imageType = FT_UNKNOWN;
    FILE *fp = FileSys.Open(path, FS_BINARY);
    if (!fp)
        return KIND_MISSING;
    unsigned char head[128] = {};
    size_t got = std::fread(head, 1, sizeof head, fp);
    int type = Grafix.GetImageFileType(fp);
    FileSys.Close(fp);

    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "PAL ", 4) == 0)
        return KIND_PALETTE_RIFF;
    if (got >= 8 && std::memcmp(head, "JASC-PAL", 8) == 0)
        return KIND_PALETTE_JASC;
    if (got >= 11 && std::memcmp(head, "SHADETABLE", 11) == 0)
        return KIND_SHADETABLE;
    unsigned magic = head[4] | head[5] << 8;
    if (got == sizeof head && (magic == 0xAF11 || magic == 0xAF12))
        return KIND_FLIC;
    if (type != FT_UNKNOWN) {
        *imageType = type;
        return KIND_IMAGE;
    }
    return KIND_UNKNOWN;
}

std::string WhatItLooksLike(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return "a folder";
    FILE *fp = std::fopen(path, "rb");
    if (!fp)
        return std::strerror(errno);
    unsigned char head[512] = {};
    size_t got = std::fread(head, 1, sizeof head, fp);
    std::fclose(fp);
    if (got == 0)
        return "an empty file";
    struct MAGIC {
        const char *bytes;
        size_t size;
        const char *what;
    };
    static const MAGIC magics[] = {
        {"\x89PNG\r\n\x1a\n", 8, "a PNG image"},
        {"\xff\xd8\xff", 3, "a JPEG image"},
        {"GIF8", 4, "a GIF image"},
        {"BM", 2, "a BMP image"},
        {"II*\0", 4, "a TIFF image"},
        {"MM\0*", 4, "a TIFF image"},
        {"RIFF", 4, "a RIFF file that is not a palette"},
        {"glTF", 4, "a binary glTF (GLB) model"},
        {"ply", 3, "a PLY model"},
        {"solid", 5, "an STL model (text)"},
        {"PK\x03\x04", 4, "a ZIP archive"},
        {"\x7f"
         "ELF",
         4, "a program (ELF)"},
        {"%PDF", 4, "a PDF document"},
    };
    for (const MAGIC &m : magics)
        if (got >= m.size && std::memcmp(head, m.bytes, m.size) == 0)
            return m.what;
    if (got >= 2 && head[0] == 0x4D && head[1] == 0x4D)
        return "a 3D Studio (3DS) model";
    bool text = true;
    for (size_t i = 0; i < got && text; i++)
        text = head[i] >= 0x20 || head[i] == '\n' || head[i] == '\r' || head[i] == '\t' || head[i] >= 0x80;
    return text ? "text" : "data of an unknown kind";
}

const char *ImageTypeName(int type)
{
    switch (type) {
    case FT_PCX:
        return "PCX";
    case FT_GIF:
        return "GIF";
    case FT_BMP:
        return "BMP";
    case FT_PNG:
        return "PNG";
    default:
        return "unknown";
    }
}

int ImageTypeOfName(const std::string &path)
{
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return FT_UNKNOWN;
    std::string ext = path.substr(dot + 1);
    for (auto &ch : ext)
        ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (ext == "bmp")
        return FT_BMP;
    if (ext == "pcx")
        return FT_PCX;
    if (ext == "gif")
        return FT_GIF;
    if (ext == "png")
        return FT_PNG;
    return FT_UNKNOWN;
}

void ClearPalette(RGBPALETTE *palette)
{
    unsigned char *block = palette->GetLogPal();
    if (block)
        std::memset(block + 4, 0, 256 * 4);
}

bool LoadAnyPalette(const char *command, const char *path, RGBPALETTE *palette)
{
    int type;
    ClearPalette(palette);
    switch (Identify(path, &type)) {
    case KIND_MISSING:
        Fail(TOOL_FAILED, command, "cannot open '%s': %s", path, WhatItLooksLike(path).c_str());
        return false;
    case KIND_PALETTE_RIFF:
    case KIND_PALETTE_JASC:
        if (!Grafix.LoadPalette(path, palette)) {
            Fail(TOOL_FAILED, command, "'%s' is a damaged palette file", path);
            return false;
        }
        return true;
    case KIND_IMAGE: {
        IMAGE image;
        if (!Grafix.LoadImage(path, &image, palette)) {
            Fail(TOOL_FAILED, command, "cannot read the %s image '%s'%s", ImageTypeName(type), path,
                 Because().c_str());
            return false;
        }
        return true;
    }
    default:
        Fail(TOOL_FAILED, command,
             "'%s' is neither a palette file nor a BMP, PCX, GIF or PNG image: it is %s", path,
             WhatItLooksLike(path).c_str());
        return false;
    }
}

// The file name of frame number from the user's pattern: one %d, %Nd or %0Nd is the number,
// %% a percent sign; a pattern without a number gets three digits before its extension.
// Returns false (and says why) for any other use of %.
bool FrameName(const char *command, const std::string &pattern, int number, std::string *name)
{
    std::string out;
    bool numbered = false;
    for (size_t i = 0; i < pattern.size(); i++) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            i++;
            continue;
        }
        size_t j = i + 1;
        bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero)
            j++;
        int width = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100)
            width = width * 10 + (pattern[j++] - '0');
        if (j >= pattern.size() || pattern[j] != 'd' || numbered || width > 9) {
            Fail(TOOL_USAGE, command,
                 "the output name may hold one %%d (or %%03d and the like) and %%%%, not '%s'",
                 pattern.c_str());
            return false;
        }
        char digits[32];
        std::snprintf(digits, sizeof digits, zero ? "%0*d" : "%*d", width, number);
        out += digits;
        numbered = true;
        i = j;
    }
    if (!numbered) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%03d", number);
        size_t dot = out.rfind('.');
        if (dot == std::string::npos || out.find('/', dot) != std::string::npos)
            dot = out.size();
        out.insert(dot, digits);
    }
    *name = out;
    return true;
}
