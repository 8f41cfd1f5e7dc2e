// GIF animations in a build without giflib (the Windows build): fails with that reason.
#include "animgif.h"

namespace
{

const char UNSUPPORTED[] = "GIF animations are not supported by this build (it has no giflib)";

} // namespace

int CountGifFrames(const char *, std::string *why)
{
    if (why)
        *why = UNSUPPORTED;
    return -1;
}

bool LoadGifAnimation(const char *, GIFANIMATION *, std::string *why)
{
    if (why)
        *why = UNSUPPORTED;
    return false;
}
