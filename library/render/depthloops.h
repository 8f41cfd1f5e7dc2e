#pragma once
// The row loops of depthspans.h, written once and compiled in each instruction-set build's
// file. Everything here has internal linkage, so the builds never meet.

#include <cstdint>

#include "render/depthspans.h"

namespace
{

inline int32_t Held(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// a + b with the wrap of 32-bit registers.
inline int32_t Step(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t FixedOf(double value)
{
    // Within the 16.16 range the texture and the clamps allow.
    return value >= 2147483647.0 / 65536.0 ? INT32_MAX
           : value <= -2147483647.0 / 65536.0 ? -INT32_MAX
                                              : static_cast<int32_t>(value * 65536.0);
}

template <FillMethod F>
__attribute__((always_inline)) inline unsigned char DepthPixel(const DepthSources &s, int32_t colour, int32_t i,
                                                               int32_t u, int32_t v)
{
    uint32_t texel = 0;
    if constexpr (Textured(F)) {
        const uint32_t row = static_cast<uint32_t>(Held(v, 0, s.vMax)) >> 16;
        texel = s.texels[row * 256 + ((static_cast<uint32_t>(u) >> 16) & 0xFF)];
    }
    const uint32_t level = Shaded(F) ? (static_cast<uint32_t>(Held(i, 0, s.iMax)) >> 24) * 256 : 0;
    if constexpr (F == FillMethod::Flat)
        return static_cast<unsigned char>(colour);
    else if constexpr (F == FillMethod::Gouraud)
        return s.table[level + static_cast<uint32_t>(colour)];
    else if constexpr (F == FillMethod::Texture)
        return static_cast<unsigned char>(texel);
    else if constexpr (F == FillMethod::TextureFlat)
        return s.shadeRow[texel];
    else
        return s.table[level + texel];
}

// n pixels from k on, every value stepped by addition. The depth test selects rather than
// branches: which face is nearer follows no pattern the processor could guess, and the
// loop stays open to the compiler's vectors.
template <FillMethod F, bool Tested>
__attribute__((always_inline)) inline void DepthRun(const DepthRow &r, const DepthSources &s, int32_t k, int32_t n,
                                                    int32_t &w, int32_t &i, int32_t &u, int32_t uStep, int32_t &v,
                                                    int32_t vStep)
{
    unsigned char *__restrict dst = r.dst + k;
    uint32_t *__restrict depth = Tested ? r.depth + k : nullptr;
    const int32_t wStep = r.wStep, iStep = r.iStep, colour = r.colour;
    int32_t wj = w, ij = i, uj = u, vj = v;
    for (int32_t j = 0; j < n; j++) {
        const unsigned char pixel = DepthPixel<F>(s, colour, ij, uj, vj);
        if constexpr (Tested) {
            const int32_t old = static_cast<int32_t>(depth[j]);
            const bool nearer = wj > old;
            depth[j] = static_cast<uint32_t>(nearer ? wj : old);
            dst[j] = nearer ? pixel : dst[j];
        } else {
            dst[j] = pixel;
        }
        wj = Step(wj, wStep);
        if constexpr (Shaded(F))
            ij = Step(ij, iStep);
        if constexpr (Textured(F)) {
            uj = Step(uj, uStep);
            vj = Step(vj, vStep);
        }
    }
    w = wj, i = ij, u = uj, v = vj;
}

template <FillMethod F, bool Tested, bool Perspective> void DepthRowLoop(const DepthRow &r, const DepthSources &s)
{
    int32_t w = r.w, i = r.i, u = r.u, v = r.v;
    if constexpr (!Perspective || !Textured(F)) {
        DepthRun<F, Tested>(r, s, 0, r.count, w, i, u, r.uStep, v, r.vStep);
    } else {
        // u and v exactly at every run's ends, linear between them.
        u = FixedOf(r.uq / r.q);
        v = FixedOf(r.vq / r.q);
        int32_t k = 0;
        for (; k + PERSPECTIVE_RUN <= r.count; k += PERSPECTIVE_RUN) {
            const double end = k + PERSPECTIVE_RUN, q = 1.0 / (r.q + end * r.qStep);
            const int32_t uEnd = FixedOf((r.uq + end * r.uqStep) * q), vEnd = FixedOf((r.vq + end * r.vqStep) * q);
            // The run's length is a power of two: the steps by shifts.
            const int32_t uStep = static_cast<int32_t>((int64_t(uEnd) - u) >> PERSPECTIVE_SHIFT),
                          vStep = static_cast<int32_t>((int64_t(vEnd) - v) >> PERSPECTIVE_SHIFT);
            DepthRun<F, Tested>(r, s, k, PERSPECTIVE_RUN, w, i, u, uStep, v, vStep);
            u = uEnd;
            v = vEnd;
        }
        if (k < r.count) {
            const int32_t n = r.count - k;
            const double end = r.count, q = 1.0 / (r.q + end * r.qStep);
            const int32_t uEnd = FixedOf((r.uq + end * r.uqStep) * q), vEnd = FixedOf((r.vq + end * r.vqStep) * q);
            DepthRun<F, Tested>(r, s, k, n, w, i, u, static_cast<int32_t>((int64_t(uEnd) - u) / n), v,
                                static_cast<int32_t>((int64_t(vEnd) - v) / n));
        }
    }
}

template <FillMethod F> constexpr void AddDepthLoops(DepthFillerTable &table)
{
    table.Set(F, false, false, DepthRowLoop<F, false, false>);
    table.Set(F, true, false, DepthRowLoop<F, true, false>);
    table.Set(F, false, true, DepthRowLoop<F, false, true>);
    table.Set(F, true, true, DepthRowLoop<F, true, true>);
}

constexpr DepthFillerTable MakeDepthLoops()
{
    DepthFillerTable table;
    AddDepthLoops<FillMethod::Flat>(table);
    AddDepthLoops<FillMethod::Gouraud>(table);
    AddDepthLoops<FillMethod::Texture>(table);
    AddDepthLoops<FillMethod::TextureFlat>(table);
    AddDepthLoops<FillMethod::TextureGouraud>(table);
    return table;
}

} // namespace
