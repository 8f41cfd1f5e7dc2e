// PNG reader: any bytes load or fail without harm (libpng's errors become a refusal), and a
// picture that loads comes back unchanged through the writer.
#include "imagefiles/png.h"
#include "imagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IMAGEFILETOOL::SetMaxPixels(1 << 20);
    imagefuzz::LoadSaveLoad<PNGFILETOOL>(data, size);
    return 0;
}
