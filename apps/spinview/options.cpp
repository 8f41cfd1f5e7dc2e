#include "spinview.h"

#include "system/input.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

int32_t ZoomFactor = 200;
double ObjectDistance = 500.0;
int32_t DisplayMode = 1;
int32_t ZoomScale = 1;
int32_t HelpRequested = 0;
char ObjectFileName[OBJECT_NAME_SIZE] = "";

namespace
{

// atoi's reading of a decimal integer, held to the 32-bit range instead of overflowing.
int32_t ReadInteger(const char *text)
{
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

bool SameIgnoringCase(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// On this system '/' also starts an absolute path: an argument that names an existing file,
// or holds a second '/', is a file name, not an option.
bool IsOption(const char *arg)
{
    if (arg[0] != '/' || std::strchr(arg + 1, '/'))
        return false;
    struct stat info;
    return stat(arg, &info) != 0 || S_ISDIR(info.st_mode);
}

} // namespace

void ProcessArgs()
{
    char arg[INPUT::ARG_BUFFER_SIZE];
    for (int i = 0; i < INPUT::GetNumArgs(); ++i) {
        INPUT::GetArg(i, arg);
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            HelpRequested = 1;
        } else if (IsOption(arg)) {
            ProcessParameters(arg + 1);
        } else {
            std::snprintf(ObjectFileName, sizeof ObjectFileName, "%s", arg);
        }
    }
}

void ProcessParameters(const char *param)
{
    const char *value = param + (param[0] ? 1 : 0);
    switch (std::tolower(static_cast<unsigned char>(param[0]))) {
    case 'd':
        ObjectDistance = std::atof(value);
        break;
    case 'z':
        ZoomFactor = ReadInteger(value);
        break;
    case 'v':
        if (SameIgnoringCase(value, "SVGA")) {
            DisplayMode = 2;
            ZoomScale = 2;
        }
        break;
    case 'h':
        HelpRequested = 1;
        break;
    default:
        break;
    }
}

void ShowCredit()
{
    std::printf("\n3D Demo Program \n");
    std::printf("        spin3d team\n");
}

void ShowHelp()
{
    std::printf("\nSyntax :\n");
    std::printf("    spinview [/parameters] filename\n");
    std::printf("\nParameters :\n");
    std::printf("    /z[Number]  -  Set zooming factor.\n");
    std::printf("    /d[Number]  -  Initial distance of object.\n");
    std::printf("    /v[SVGA]    -  Set to 640x400 256 Color Mode.\n");
    std::printf("    /h          -  Show this help.\n");
    std::printf("\nCommand Keys :\n");
    std::printf("    G - Gouraud Shading On.\n");
    std::printf("    F - Flat Shading On.\n");
    std::printf("    N - Shading Off.\n");
    std::printf("    T - Texture Mapping On.\n");
    std::printf("    S - Solid Color Mode.\n");
    std::printf("    W - Wireframe Mode.\n");
    std::printf("\nMovement Keys :\n");
    std::printf("    X / SHIFT + X   - Increase / decrease X rotation speed.\n");
    std::printf("    Y / SHIFT + Y   - Increase / decrease Y rotation speed.\n");
    std::printf("    Z / SHIFT + Z   - Increase / decrease Z rotation speed.\n");
    std::printf("    Arrow UP / DOWN - Move forward / backward.\n");
    std::printf("    + / -           - Increase / decrease zooming factor.\n");
}
