#include "engine/engine.h"

// (a - b) x t + b in floating point, truncated; the difference is taken in integers,
// widened so that it cannot overflow.
static int32_t Interpolate(int32_t a, int32_t b, double t)
{
    double diff = static_cast<double>(int64_t(a) - int64_t(b));
    return TruncateClamped(diff * t + b, INT32_MAX);
}

void G3DENGINE::ZIntersect(const CLIPVERTEX *a, const CLIPVERTEX *b, CLIPVERTEX *out, int flags)
{
    double t = (NEAR_Z - b->z) / (a->z - b->z);
    out->x = (a->x - b->x) * t + b->x;
    out->y = (a->y - b->y) * t + b->y;
    out->z = NEAR_Z;
    if (flags & MESH_GOURAUD)
        out->intensity = Interpolate(a->intensity, b->intensity, t);
    if (flags & MESH_TEXTURE) {
        out->u = Interpolate(a->u, b->u, t);
        out->v = Interpolate(a->v, b->v, t);
    }
}

int G3DENGINE::ZClip(const CLIPVERTEX *in, CLIPVERTEX *out, int flags)
{
    const CLIPVERTEX *prev = &in[2];
    int count = 0;
    for (int i = 0; i < 3; i++) {
        const CLIPVERTEX *cur = &in[i];
        bool curInside = cur->z >= NEAR_Z;
        bool prevInside = prev->z >= NEAR_Z;
        if (curInside) {
            if (!prevInside)
                ZIntersect(cur, prev, &out[count++], flags);
            out[count++] = *cur;
        } else if (prevInside) {
            ZIntersect(prev, cur, &out[count++], flags);
        }
        prev = cur;
    }
    return count;
}
