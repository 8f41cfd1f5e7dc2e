// The DOS flavour makes a FLIC's picture as it is: the palette goes to the DAC when a frame
// is shown.

#include "imagefiles/flic.h"

int FLICFILE::MakeDisplayImage()
{
    return MakeImage();
}
