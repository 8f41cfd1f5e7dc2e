#pragma once
// The benchmark's peer: the same spinning model drawn by Allegro 4's software 3D routines
// into a memory bitmap. Kept behind this interface so that Allegro's header, with its many
// macros and globals, meets none of the library's names.

#include <vector>

struct PeerModel {
    std::vector<float> points;  // x, y, z per point
    std::vector<int> triangles; // a, b, c per triangle
};

class AllegroScene
{
public:
    // An 8-bit bitmap of width x height; the texture is 256 x 256 palette indices of the
    // grey-scale palette, lit through a light table towards black.
    AllegroScene(const PeerModel &model, const unsigned char *texture, int width, int height, int zoom,
                 double distance);
    ~AllegroScene();
    AllegroScene(const AllegroScene &) = delete;
    AllegroScene &operator=(const AllegroScene &) = delete;

    // One frame with the model turned by the given angles in degrees: clear, transform,
    // light, cull, sort by depth, draw. Returns the triangles drawn.
    int Frame(double ax, double ay, double az);
    // Pixel of the last frame, for a check that something was drawn.
    unsigned char Pixel(int x, int y) const;

private:
    struct Impl;
    Impl *impl;
};
