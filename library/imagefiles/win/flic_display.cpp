// The Windows flavour makes a FLIC's picture with the animation's first colours realised in
// the display's device context, so the section bitmap takes them.

#include "imagefiles/flic.h"

#include "graphics/palette.h"

#include "platform/win32api.h"

namespace
{

// A GDI palette made from an RGBPALETTE and selected, as the foreground palette, into a
// display's device context for as long as the object lives; then the previous palette is
// selected and realised again and the made one deleted.
class DISPLAYPALETTE
{
public:
    DISPLAYPALETTE() = default;
    DISPLAYPALETTE(const DISPLAYPALETTE &) = delete;
    DISPLAYPALETTE &operator=(const DISPLAYPALETTE &) = delete;
    ~DISPLAYPALETTE()
    {
        if (previous) {
            SelectPalette(context, previous, FALSE);
            RealizePalette(context);
        }
        if (made)
            DeleteObject(made);
    }
    // 0 when the palette has no entries to build from.
    int Select(DISPLAY display, RGBPALETTE *palette)
    {
        if (!palette || !palette->GetLogPal())
            return 0;
        made = CreatePalette(reinterpret_cast<const LOGPALETTE *>(palette->GetLogPal()));
        if (!made)
            return 0;
        context = reinterpret_cast<HDC>(display);
        previous = SelectPalette(context, made, FALSE);
        RealizePalette(context);
        return 1;
    }

private:
    HDC context = nullptr;
    HPALETTE made = nullptr;
    HPALETTE previous = nullptr;
};

} // namespace

int FLICFILE::MakeDisplayImage()
{
    GetFirstPalette();
    DISPLAYPALETTE realised;
    if (!realised.Select(display, palette))
        return 0;
    return MakeImage();
}
