#include "system/datafiles.h"

#include <cstdio>
#include <cstring>
#include <string>
#if defined(__linux__)
#include <unistd.h>
#endif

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

// share/spin3d beside the bin folder of the running program, when that holds the data: an
// installed tree finds its data wherever it was put. Empty otherwise.
std::string InstalledDataDirectory()
{
#if defined(__linux__)
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    std::string dir(exe, static_cast<size_t>(n));
    size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    dir = dir.substr(0, slash) + "/../share/spin3d";
    return Readable((dir + "/SHADE.TBL").c_str()) ? dir : std::string();
#else
    return {};
#endif
}

} // namespace

const char *GetDataDirectory()
{
    static const std::string installed = InstalledDataDirectory();
    return installed.empty() ? GFX_DATA_DIR : installed.c_str();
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
