// GRAFIX: playing the frames of a loaded FLIC animation on the display.

#include "graphics/grafix.h"
#include "imagefiles/flic.h"

namespace
{

void UpdatePalette(GRAFIX *g, FLICFILE *flic)
{
    if (flic->IsPalChanged()) {
        g->SetPalette(flic->GetDisplay(), flic->GetPalette());
        flic->PalProcessed();
    }
}

void ShowFrame(GRAFIX *g, FLICFILE *flic, const Rect &source, int dx, int dy)
{
    g->DisplayVScreen(flic->GetImage(), source.left, source.top, source.right - source.left + 1,
                      source.bottom - source.top + 1, dx, dy);
}

} // namespace

void GRAFIX::PlayFLIC(FLICFILE *flic, Rect source, int dx, int dy, int first, int last, int flags,
                      int (*onFrame)(FLICFILE *))
{
    if (!driver || !flic)
        return;
    if (flags & (PLAY_STEP | PLAY_REDRAW)) {
        flic->PlayFrame((flags & PLAY_STEP) ? 1 : 0);
        UpdatePalette(this, flic);
        ShowFrame(this, flic, source, dx, dy);
        return;
    }

    int n = flic->GetNumFrames();
    if (n <= 0)
        return;
    if (flags & PLAY_ALL) {
        first = 0;
        last = n - 1;
    } else {
        if (first >= n)
            return;
        if (last >= n)
            last %= n;
    }
    int delay = flic->GetSpeedOverride();
    if (delay == -1)
        delay = flic->GetDefaultSpeed();
    int loops = 0;
    int stop = 0;

    flic->SetFrame(first);
    while (!stop) {
        // A frame that cannot be decoded does not advance, so playing on would never end.
        if (!flic->PlayFrame(1))
            break;
        UpdatePalette(this, flic);
#if GFX_DOS
        WaitForRetrace(delay);
#endif
        ShowFrame(this, flic, source, dx, dy);
        if (onFrame)
            stop = onFrame(flic);
        if (flic->GetFrame() > last) {
            if (flags & PLAY_LOOP) {
                flic->SetFrame(first);
                loops++;
                int limit = flic->GetRepeatLimit();
                if (limit >= 0 && loops >= limit)
                    stop = 1;
            } else {
                stop = 1;
            }
        }
    }
}
