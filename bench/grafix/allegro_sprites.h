#pragma once
// The peer's sprite copies (Allegro 4's masked_blit and stretch_blit on memory bitmaps), kept
// apart so that its header's names stay out of the rest of the benchmark.

struct PeerPicture;

// Starts the peer without any hardware; false when it cannot start.
bool PeerSpritesStart();
// An 8-bit picture holding the given rows (pitch bytes apart).
PeerPicture *PeerPictureCreate(int width, int height, const unsigned char *pixels, int pitch);
void PeerPictureDestroy(PeerPicture *picture);
// The whole source at (0, 0) of the destination, colour 0 transparent.
void PeerMaskedCopy(PeerPicture *src, PeerPicture *dst);
// The whole source stretched over width x height pixels at (0, 0) of the destination.
void PeerStretchCopy(PeerPicture *src, PeerPicture *dst, int width, int height);
