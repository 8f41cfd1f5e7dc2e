// stb_image's code, for a build without Debian's compiled libstb (the Windows build).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
