// GRAFIX: playing the frames of a loaded FLIC animation on the display.

#include <cstdint>

#include "grafix/grafix.h"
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
    // The size is formed in 64 bits; a rectangle wider than any picture is clipped anyway.
    auto extent = [](int32_t low, int32_t high) {
        int64_t n = int64_t(high) - low + 1;
        return static_cast<int>(n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n);
    };
    g->DisplayVScreen(flic->GetImage(), source.left, source.top, extent(source.left, source.right),
                      extent(source.top, source.bottom), dx, dy);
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
        WaitForRetrace(delay);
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
