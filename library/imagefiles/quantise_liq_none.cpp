// Choosing colours in a build without libimagequant (the Windows build): pictures of 256
// colours or fewer still keep theirs exactly, and mapping onto a given palette works.
#include "imagefiles/quantise.h"

int QuantiseManyColours(const RGBPICTURE &, bool, IMAGE *, RGBPALETTE *, std::string *why)
{
    if (why)
        *why = "choosing the colours of a picture of more than 256 colours is not supported by this "
               "build (it has no libimagequant)";
    return 0;
}
