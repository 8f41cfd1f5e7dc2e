// What the model readers share: the reason of the last failure and which names are ASC files.

#include "engine/importer.h"

#include <cstring>
#include <strings.h>

namespace
{

thread_local std::string lastReason;

} // namespace

const char *ModelLoadReason()
{
    return lastReason.c_str();
}

void SetModelLoadReason(const std::string &reason)
{
    lastReason = reason;
}

int IsAscName(const char *name)
{
    const char *slash = std::strrchr(name, '/');
    const char *base = slash ? slash + 1 : name;
    const char *dot = std::strrchr(base, '.');
    return !dot || dot == base || strcasecmp(dot, ".asc") == 0;
}
