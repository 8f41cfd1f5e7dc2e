#include "system/datafiles.h"

#include <cstdio>
#include <cstring>

#ifndef GFX_DATA_DIR
#define GFX_DATA_DIR ""
#endif

namespace
{

bool Readable(const char *name)
{
    FILE *fp = std::fopen(name, "rb");
    if (!fp)
        return false;
    std::fclose(fp);
    return true;
}

// dir + '/' + name into path; false when it does not fit.
bool Join(char *path, int size, const char *dir, size_t dirLength, const char *name)
{
    int n = std::snprintf(path, static_cast<size_t>(size), "%.*s%s%s", static_cast<int>(dirLength), dir,
                          dirLength && dir[dirLength - 1] != '/' ? "/" : "", name);
    return n >= 0 && n < size;
}

} // namespace

const char *GetDataDirectory()
{
    return GFX_DATA_DIR;
}

int FindDataFile(const char *name, const char *besideFile, char *path, int size)
{
    if (!path || size <= 0)
        return 0;
    if (!name) {
        path[0] = '\0';
        return 0;
    }
    if (Readable(name)) {
        std::snprintf(path, static_cast<size_t>(size), "%s", name);
        return 1;
    }
    const char *slash = besideFile ? std::strrchr(besideFile, '/') : nullptr;
    if (slash && Join(path, size, besideFile, static_cast<size_t>(slash - besideFile + 1), name) &&
        Readable(path))
        return 1;
    const char *dataDir = GetDataDirectory();
    if (dataDir[0] && Join(path, size, dataDir, std::strlen(dataDir), name) && Readable(path))
        return 1;
    std::snprintf(path, static_cast<size_t>(size), "%s", name);
    return 0;
}
