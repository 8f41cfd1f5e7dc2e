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
uint32_t PalColor(const Palette *p, unsigned index); // entry as 0x00RRGGBB, 0 without entries
uint32_t ResolveColor(const DC *dc, COLORREF c);

void DrawTextRun(Target &t, int x, int y, const char *text, int len, uint32_t fg, uint32_t bg, bool opaque);
void FillSurfaceRect(Target &t, const RECT &r, uint32_t rgb); // r in client coordinates

} // namespace w32
