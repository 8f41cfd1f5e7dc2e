#pragma once
// The pixel primitives GDI draws with, shared with the dialogs' controls and the non-client
// area of child windows. Only platform/win32 includes this.

#include <cstdint>
#include <vector>

#include "platform/win32/core.h"

namespace w32
{

// Where a DC draws: the surface, the client origin on it and the clip in surface coordinates.
struct Target {
    Surface *surface = nullptr;
    int ox = 0, oy = 0;
    Region clip;
    Palette *palette = nullptr;
};
bool GetTarget(DC *dc, Target &t);
void DirtyDC(DC *dc); // a window DC drew: its top-level surface changed

// Nearest entry of a colour table (squared distance, lowest index on ties).
int Nearest(const std::vector<uint32_t> &table, uint32_t rgb);
// Entry as 0x00RRGGBB (entry 0 for an index past the end), 0 without entries.
inline uint32_t PalColor(const Palette *p, unsigned index)
{
    if (!p || p->entries.empty())
        return 0;
    const PALETTEENTRY &e = p->entries[index < p->entries.size() ? index : 0];
    return ((uint32_t)e.peRed << 16) | ((uint32_t)e.peGreen << 8) | e.peBlue;
}
uint32_t ResolveColor(const DC *dc, COLORREF c);

void DrawTextRun(Target &t, int x, int y, const char *text, int len, uint32_t fg, uint32_t bg, bool opaque);
void FillSurfaceRect(Target &t, const RECT &r, uint32_t rgb); // r in client coordinates

} // namespace w32
