// PCX reader: any bytes load or fail without harm, and a picture that loads comes back
// unchanged through the writer.
#include "imagefiles/pcx.h"
#include "imagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Pictures of up to a million pixels keep every input quick.
    IMAGEFILETOOL::SetMaxPixels(1 << 20);
    imagefuzz::LoadSaveLoad<PCXFILETOOL>(data, size);
    return 0;
}
