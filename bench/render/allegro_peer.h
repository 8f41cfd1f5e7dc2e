#pragma once
// A thin wrapper over the peer renderer, kept apart so that its header's names stay out of
// the rest of the benchmark.

#include <vector>

#include "scenes.h"

enum PeerFill { PEER_FLAT, PEER_GCOL, PEER_ATEX, PEER_ATEX_LIT };

struct PeerScreen;

// Starts the peer without any hardware (no display, no input).
bool PeerStart();
PeerScreen *PeerCreate(int width, int height, const std::vector<unsigned char> &texels);
void PeerDestroy(PeerScreen *screen);
void PeerClear(PeerScreen *screen, int colour);
// Pixel (x, y) of the screen.
unsigned char PeerPixel(PeerScreen *screen, int x, int y);
// Draws the triangles; colour is the flat colour, lit fills take the light level from the
// corners' intensity (8.8 scaled to 0 .. 255).
void PeerDraw(PeerScreen *screen, PeerFill fill, const std::vector<BenchTriangle> &tris, int colour);
