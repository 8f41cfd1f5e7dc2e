// The per-point and per-triangle loops of the view pipeline for processors with 256-bit
// double vectors: four points or four triangles at a time, each lane doing the very
// operations of the plain loop in the same order (additions, multiplications, divisions
// and square roots are exact to the bit in either form), so the results are the same.
// pipeline.cpp calls these only when the processor has the instructions.

#include "engine/pipeline_wide.h"

#include <cstring>

#include "engine/engine.h"

#if PIPELINE_WIDE
#include <immintrin.h>

#define WIDE __attribute__((target("avx2")))

bool HasWidePipeline()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

namespace
{

WIDE inline __m256d Negate(__m256d x)
{
    return _mm256_xor_pd(x, _mm256_set1_pd(-0.0));
}

// x where mask is set, else y.
WIDE inline __m256d Select(__m256d mask, __m256d x, __m256d y)
{
    return _mm256_blendv_pd(y, x, mask);
}

} // namespace

WIDE int ProcessMeshesWide(G3DOBJECT *object)
{
    const int numMeshes = object->numMeshes;
    const uint32_t numPoints = static_cast<uint32_t>(object->numPoints);
    const POINT3D *camera = object->cameraPoints;
    MESH *meshes = object->meshes;
    POINT3D *sums = object->normalSums;
    uint32_t *counts = object->normalCounts;
    const __m256d nearZ = _mm256_set1_pd(NEAR_Z);
    const __m256d zero = _mm256_setzero_pd();

    // Chunks of triangles: first the vector work for the whole chunk, whose blocks do not
    // wait on each other, then the sums of the point normals in triangle order.
    constexpr int CHUNK = 32;
    alignas(32) double NX[CHUNK], NY[CHUNK], NZ[CHUNK], LO[CHUNK], HI[CHUNK];
    int reaching[CHUNK / 4], facing[CHUNK / 4];
    int i = 0;
    while (i + 4 <= numMeshes) {
        int n = numMeshes - i < CHUNK ? (numMeshes - i) & ~3 : CHUNK;
        MESH *chunk = meshes + i;
        bool inside = true;
        for (int k = 0; k < n; k++)
            inside &= static_cast<uint32_t>(chunk[k].a) < numPoints &&
                      static_cast<uint32_t>(chunk[k].b) < numPoints &&
                      static_cast<uint32_t>(chunk[k].c) < numPoints;
        if (!inside) {
            // A corner outside the points: the plain steps, which know what to do with it.
            for (int k = 0; k < n; k++)
                object->MeshVisible(i + k);
            i += n;
            continue;
        }
        for (int q = 0; q < n; q += 4) {
            const MESH *t = chunk + q;
            const POINT3D *a[4], *b[4], *c[4];
            for (int k = 0; k < 4; k++) {
                a[k] = &camera[t[k].a];
                b[k] = &camera[t[k].b];
                c[k] = &camera[t[k].c];
            }
            __m256d x0 = _mm256_setr_pd(a[0]->x, a[1]->x, a[2]->x, a[3]->x);
            __m256d y0 = _mm256_setr_pd(a[0]->y, a[1]->y, a[2]->y, a[3]->y);
            __m256d z0 = _mm256_setr_pd(a[0]->z, a[1]->z, a[2]->z, a[3]->z);
            __m256d x1 = _mm256_setr_pd(b[0]->x, b[1]->x, b[2]->x, b[3]->x);
            __m256d y1 = _mm256_setr_pd(b[0]->y, b[1]->y, b[2]->y, b[3]->y);
            __m256d z1 = _mm256_setr_pd(b[0]->z, b[1]->z, b[2]->z, b[3]->z);
            __m256d x2 = _mm256_setr_pd(c[0]->x, c[1]->x, c[2]->x, c[3]->x);
            __m256d y2 = _mm256_setr_pd(c[0]->y, c[1]->y, c[2]->y, c[3]->y);
            __m256d z2 = _mm256_setr_pd(c[0]->z, c[1]->z, c[2]->z, c[3]->z);

            // The depth range: lo and hi as the plain loop's chain of comparisons leaves them.
            __m256d lo = Select(_mm256_cmp_pd(z1, z0, _CMP_LT_OQ), z1, z0);
            __m256d hi = Select(_mm256_cmp_pd(z1, z0, _CMP_GT_OQ), z1, z0);
            __m256d below = _mm256_cmp_pd(z2, lo, _CMP_LT_OQ);
            lo = Select(below, z2, lo);
            hi = Select(_mm256_andnot_pd(below, _mm256_cmp_pd(z2, hi, _CMP_GT_OQ)), z2, hi);
            reaching[q / 4] = _mm256_movemask_pd(_mm256_cmp_pd(hi, nearZ, _CMP_GE_OQ));

            // The normal, as GetMeshNormal forms it.
            __m256d dx1 = _mm256_sub_pd(x1, x0), dy1 = _mm256_sub_pd(y1, y0), dz1 = _mm256_sub_pd(z1, z0);
            __m256d dx2 = _mm256_sub_pd(x2, x0), dy2 = _mm256_sub_pd(y2, y0), dz2 = _mm256_sub_pd(z2, z0);
            __m256d nx = _mm256_sub_pd(_mm256_mul_pd(dy1, dz2), _mm256_mul_pd(dz1, dy2));
            __m256d ny = Negate(_mm256_sub_pd(_mm256_mul_pd(dx1, dz2), _mm256_mul_pd(dz1, dx2)));
            __m256d nz = _mm256_sub_pd(_mm256_mul_pd(dx1, dy2), _mm256_mul_pd(dy1, dx2));
            __m256d flip = _mm256_setr_pd((t[0].flags & MESH_FLIPNORMAL) ? -0.0 : 0.0,
                                          (t[1].flags & MESH_FLIPNORMAL) ? -0.0 : 0.0,
                                          (t[2].flags & MESH_FLIPNORMAL) ? -0.0 : 0.0,
                                          (t[3].flags & MESH_FLIPNORMAL) ? -0.0 : 0.0);
            nx = _mm256_xor_pd(nx, flip);
            ny = _mm256_xor_pd(ny, flip);
            nz = _mm256_xor_pd(nz, flip);
            __m256d length = _mm256_sqrt_pd(_mm256_add_pd(
                _mm256_add_pd(_mm256_mul_pd(nx, nx), _mm256_mul_pd(ny, ny)), _mm256_mul_pd(nz, nz)));
            __m256d divide = _mm256_cmp_pd(length, zero, _CMP_NEQ_UQ);
            nx = Select(divide, _mm256_div_pd(nx, length), nx);
            ny = Select(divide, _mm256_div_pd(ny, length), ny);
            nz = Select(divide, _mm256_div_pd(nz, length), nz);
            __m256d d = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(nx, x0), _mm256_mul_pd(ny, y0)),
                                      _mm256_mul_pd(nz, z0));
            facing[q / 4] = _mm256_movemask_pd(_mm256_cmp_pd(d, zero, _CMP_NLT_UQ));
            _mm256_store_pd(NX + q, nx);
            _mm256_store_pd(NY + q, ny);
            _mm256_store_pd(NZ + q, nz);
            _mm256_store_pd(LO + q, lo);
            _mm256_store_pd(HI + q, hi);
        }
        for (int k = 0; k < n; k++) {
            MESH &m = chunk[k];
            const int bit = 1 << (k & 3);
            if (!(reaching[k / 4] & bit)) {
                m.flags &= ~MESH_VISIBLE;
                continue;
            }
            m.normal = {NX[k], NY[k], NZ[k]};
            const int32_t corners[3] = {m.a, m.b, m.c};
            for (int32_t p : corners) {
                counts[p]++;
                sums[p].x += NX[k];
                sums[p].y += NY[k];
                sums[p].z += NZ[k];
            }
            m.minZ = LO[k];
            m.maxZ = HI[k];
            if (facing[k / 4] & bit)
                m.flags |= MESH_VISIBLE;
            else
                m.flags &= ~MESH_VISIBLE;
        }
        i += n;
    }
    return i;
}

#endif
