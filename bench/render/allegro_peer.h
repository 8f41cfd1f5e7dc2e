#pragma once
// A thin wrapper over the peer renderer, kept apart so that its header's names stay out of
// the rest of the benchmark.

#include <vector>

#include "scenes.h"

// The peer's polygon types; with PEER_ZBUF a fill also tests and writes its z-buffer.
enum PeerFill { PEER_FLAT, PEER_GCOL, PEER_ATEX, PEER_ATEX_LIT, PEER_PTEX, PEER_PTEX_LIT };
constexpr int PEER_ZBUF = 0x100;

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
// fill may carry PEER_ZBUF; z, when given, holds three depths per triangle (else all 1).
void PeerDraw(PeerScreen *screen, int fill, const std::vector<BenchTriangle> &tris, int colour,
              const std::vector<double> *z = nullptr);
// Clears the z-buffer (made on first use).
void PeerClearDepth(PeerScreen *screen);
