#pragma once
// The row loops of the depth-tested and perspective fills (depthraster.h), one per fill
// method, with or without the depth test and with affine or perspective texels, in each
// instruction-set build of the span fillers.

#include <cstdint>

#include "render/rasteriser.h"

// The perspective loops work u and v out exactly every this many pixels.
constexpr int PERSPECTIVE_RUN = 8;

// One row of a triangle: where it goes, how many pixels, and its values at the first pixel
// with their steps per pixel. Depths (w) are 2^30 / z; intensities the 8.8 level << 16; u
// and v are 16.16 texels. The perspective loops take u and v from uq / q and vq / q.
struct DepthRow {
    unsigned char *dst;
    uint32_t *depth; // null without the depth test
    int32_t count;
    int32_t colour;
    int32_t w, wStep;
    int32_t i, iStep;
    int32_t u, uStep, v, vStep;
    double q, qStep, uq, uqStep, vq, vqStep;
};

// What the rows of one triangle share.
struct DepthSources {
    const unsigned char *texels;
    int32_t vMax; // the last texture row's last 16.16 v
    const unsigned char *table;
    const unsigned char *shadeRow;
    int32_t iMax; // the top level's last value
};

typedef void (*DepthRowFiller)(const DepthRow &row, const DepthSources &sources);

class DepthFillerTable
{
public:
    constexpr DepthRowFiller Get(FillMethod fill, bool tested, bool perspective) const
    {
        return fillers[static_cast<int>(fill)][tested ? 1 : 0][perspective ? 1 : 0];
    }
    constexpr void Set(FillMethod fill, bool tested, bool perspective, DepthRowFiller filler)
    {
        fillers[static_cast<int>(fill)][tested ? 1 : 0][perspective ? 1 : 0] = filler;
    }

private:
    DepthRowFiller fillers[FILL_METHODS][2][2] = {};
};

// Each build's loops (depthspans*.cpp).
extern const DepthFillerTable PlainDepthFillers, ShuffleDepthFillers, WideDepthFillers, MaskedDepthFillers;

// The loops of the processor's build (the span fillers' choice, graphics/builds.h).
const DepthFillerTable &ActiveDepthFillers();
