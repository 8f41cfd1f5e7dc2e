// The per-point and per-triangle loops of the view pipeline for processors with 256-bit
// double vectors: four points or four triangles at a time, each lane doing the very
// operations of the plain loop in the same order (additions, multiplications, divisions
// and square roots are exact to the bit in either form), so the results are the same.
// pipeline.cpp calls these only when the processor has the instructions.

#include "engine/pipeline_wide.h"

#include <algorithm>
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

WIDE inline __m256d Abs(__m256d x)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
}

// x where mask is set, else y.
WIDE inline __m256d Select(__m256d mask, __m256d x, __m256d y)
{
    return _mm256_blendv_pd(y, x, mask);
}

} // namespace

namespace
{

// BARE: neither the triangles' nor the corners' normals are wanted, only the facing test.
template <bool BARE>
WIDE int ProcessMeshesIn(G3DOBJECT *object, bool meshNormals, bool pointNormals, DEPTHKEY *visible, uint32_t base,
                         int &numVisible)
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
        // The records a few chunks on, asked for now: they are read and written back in one
        // stream, which the processor's own fetching ahead does not keep up with.
        constexpr int AHEAD = 4 * CHUNK;
        if (i + AHEAD < numMeshes) {
            const char *from = reinterpret_cast<const char *>(meshes + i + AHEAD);
            const char *to = reinterpret_cast<const char *>(meshes + std::min(i + AHEAD + n, numMeshes));
            for (; from < to; from += 64)
                __builtin_prefetch(from, 1);
        }
        bool inside = true;
        for (int k = 0; k < n; k++)
            inside &= static_cast<uint32_t>(chunk[k].a) < numPoints &&
                      static_cast<uint32_t>(chunk[k].b) < numPoints &&
                      static_cast<uint32_t>(chunk[k].c) < numPoints;
        if (!inside) {
            // A corner outside the points: the plain steps, which know what to do with it.
            for (int k = 0; k < n; k++)
                if (object->MeshVisible(i + k, meshNormals, pointNormals) && visible)
                    visible[numVisible++] = {FarthestFirstKey(chunk[k].maxZ), base + uint32_t(i + k)};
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
            __m256d flip = _mm256_setr_pd(
                (t[0].flags & MESH_FLIPNORMAL) ? -0.0 : 0.0, (t[1].flags & MESH_FLIPNORMAL) ? -0.0 : 0.0,
                (t[2].flags & MESH_FLIPNORMAL) ? -0.0 : 0.0, (t[3].flags & MESH_FLIPNORMAL) ? -0.0 : 0.0);
            nx = _mm256_xor_pd(nx, flip);
            ny = _mm256_xor_pd(ny, flip);
            nz = _mm256_xor_pd(nz, flip);
            if constexpr (BARE) {
                _mm256_store_pd(LO + q, lo);
                _mm256_store_pd(HI + q, hi);
                // FacingByRawNormal for the four; the unit normals only where one is in doubt.
                const __m256d n1 = _mm256_add_pd(_mm256_add_pd(Abs(nx), Abs(ny)), Abs(nz));
                const __m256d p1 = _mm256_add_pd(_mm256_add_pd(Abs(x0), Abs(y0)), Abs(z0));
                const __m256d px = _mm256_mul_pd(nx, x0), py = _mm256_mul_pd(ny, y0), pz = _mm256_mul_pd(nz, z0);
                const __m256d spread = _mm256_add_pd(_mm256_add_pd(Abs(px), Abs(py)), Abs(pz));
                const __m256d raw = _mm256_add_pd(_mm256_add_pd(px, py), pz);
                const __m256d high = _mm256_set1_pd(RAW_NORMAL_HIGH);
                __m256d sure = _mm256_and_pd(_mm256_cmp_pd(n1, _mm256_set1_pd(RAW_NORMAL_LOW), _CMP_GT_OQ),
                                             _mm256_cmp_pd(n1, high, _CMP_LT_OQ));
                sure = _mm256_and_pd(sure, _mm256_cmp_pd(p1, high, _CMP_LT_OQ));
                sure = _mm256_and_pd(sure, _mm256_cmp_pd(spread, _mm256_mul_pd(_mm256_set1_pd(RAW_NORMAL_SPREAD), n1),
                                                         _CMP_GT_OQ));
                sure = _mm256_and_pd(sure, _mm256_cmp_pd(Abs(raw), _mm256_mul_pd(_mm256_set1_pd(RAW_NORMAL_MARGIN), spread),
                                                         _CMP_GT_OQ));
                if (_mm256_movemask_pd(sure) == 0xF) {
                    facing[q / 4] = _mm256_movemask_pd(_mm256_cmp_pd(raw, zero, _CMP_GT_OQ));
                    continue;
                }
            }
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
            if constexpr (!BARE) {
                _mm256_store_pd(LO + q, lo);
                _mm256_store_pd(HI + q, hi);
            }
        }
        for (int k = 0; k < n; k++) {
            MESH &m = chunk[k];
            const int bit = 1 << (k & 3);
            if (!(reaching[k / 4] & bit)) {
                m.flags &= ~MESH_VISIBLE;
                continue;
            }
            if constexpr (!BARE)
                m.normal = {NX[k], NY[k], NZ[k]};
            if (!BARE && pointNormals) {
                // x and y in one vector, z alone: the same additions, in the same order.
                const __m128d nxy = _mm_setr_pd(NX[k], NY[k]);
                const __m128d nz = _mm_set_sd(NZ[k]);
                const int32_t corners[3] = {m.a, m.b, m.c};
                for (int32_t p : corners) {
                    counts[p]++;
                    _mm_storeu_pd(&sums[p].x, _mm_add_pd(_mm_loadu_pd(&sums[p].x), nxy));
                    _mm_store_sd(&sums[p].z, _mm_add_sd(_mm_load_sd(&sums[p].z), nz));
                }
            }
            m.minZ = LO[k];
            m.maxZ = HI[k];
            if (facing[k / 4] & bit) {
                m.flags |= MESH_VISIBLE;
                if (visible)
                    visible[numVisible++] = {FarthestFirstKey(HI[k]), base + uint32_t(i + k)};
            } else {
                m.flags &= ~MESH_VISIBLE;
            }
        }
        i += n;
    }
    return i;
}

} // namespace

WIDE int ProcessMeshesWide(G3DOBJECT *object, bool meshNormals, bool pointNormals, DEPTHKEY *visible,
                           uint32_t base, int &numVisible)
{
    if (!meshNormals && !pointNormals)
        return ProcessMeshesIn<true>(object, meshNormals, pointNormals, visible, base, numVisible);
    return ProcessMeshesIn<false>(object, meshNormals, pointNormals, visible, base, numVisible);
}

namespace
{

// The point p times the transform's rows 0 .. 2 plus row 3, lane k holding column k: each
// lane sums x m[0][k] + y m[1][k] + z m[2][k] + m[3][k] left to right, as the plain loop.
struct WideMatrix {
    __m256d r0, r1, r2, r3;

    WIDE explicit WideMatrix(const MATRIX m)
        : r0(_mm256_setr_pd(m[0][0], m[0][1], m[0][2], 0.0)),
          r1(_mm256_setr_pd(m[1][0], m[1][1], m[1][2], 0.0)),
          r2(_mm256_setr_pd(m[2][0], m[2][1], m[2][2], 0.0)),
          r3(_mm256_setr_pd(m[3][0], m[3][1], m[3][2], 0.0))
    {
    }

    WIDE __m256d Apply(const POINT3D &p) const
    {
        __m256d s =
            _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(p.x), r0), _mm256_mul_pd(_mm256_set1_pd(p.y), r1));
        return _mm256_add_pd(_mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(p.z), r2)), r3);
    }
};

WIDE inline void StorePoint(POINT3D &p, __m256d v)
{
    _mm_storeu_pd(&p.x, _mm256_castpd256_pd128(v));
    _mm_store_sd(&p.z, _mm256_extractf128_pd(v, 1));
}

} // namespace

WIDE void TransformLocalToWorldWide(G3DOBJECT *object, const MATRIX m)
{
    const WideMatrix matrix(m);
    const __m256d position = _mm256_setr_pd(object->position.x, object->position.y, object->position.z, 0.0);
    const POINT3D *local = object->localPoints;
    POINT3D *world = object->worldPoints;
    for (int i = 0; i < object->numPoints; i++)
        StorePoint(world[i], _mm256_add_pd(matrix.Apply(local[i]), position));
}

WIDE void TransformWorldToCameraWide(G3DOBJECT *object, const MATRIX m)
{
    const WideMatrix matrix(m);
    const POINT3D *world = object->worldPoints;
    POINT3D *camera = object->cameraPoints;
    double minZ = 0.0, maxZ = 0.0;
    for (int i = 0; i < object->numPoints; i++) {
        __m256d c = matrix.Apply(world[i]);
        StorePoint(camera[i], c);
        double z = _mm_cvtsd_f64(_mm256_extractf128_pd(c, 1));
        if (i == 0)
            minZ = maxZ = z;
        else if (z < minZ)
            minZ = z;
        else if (z > maxZ)
            maxZ = z;
    }
    object->minZ = minZ;
    object->maxZ = maxZ;
}

// TruncateClamped of every lane, for limits that a double holds exactly.
WIDE inline __m128i TruncateClampedWide(__m256d v, double limit)
{
    const __m256d high = _mm256_set1_pd(limit), low = _mm256_set1_pd(-limit);
    __m256d r = Select(_mm256_cmp_pd(v, high, _CMP_GE_OQ), high, v);
    r = Select(_mm256_cmp_pd(v, low, _CMP_LE_OQ), low, r);
    r = Select(_mm256_cmp_pd(v, v, _CMP_UNORD_Q), _mm256_setzero_pd(), r);
    return _mm256_cvttpd_epi32(r);
}

WIDE void ProjectWide(G3DOBJECT *object, int factor)
{
    const __m256d zoom = _mm256_set1_pd(factor);
    // Lanes x0, y0, x1, y1: the y lanes are negated after the division.
    const __m256d negateY = _mm256_setr_pd(0.0, -0.0, 0.0, -0.0);
    const POINT3D *camera = object->cameraPoints;
    POINT2D *screen = object->screenPoints;
    const int n = object->numPoints;
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const POINT3D &p = camera[i], &q = camera[i + 1];
        double zp = p.z == 0.0 ? 0.1 : p.z, zq = q.z == 0.0 ? 0.1 : q.z;
        __m256d xy = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&p.x)), _mm_loadu_pd(&q.x), 1);
        __m256d z = _mm256_setr_pd(zp, zp, zq, zq);
        __m256d v = _mm256_xor_pd(_mm256_div_pd(_mm256_mul_pd(zoom, xy), z), negateY);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(&screen[i]), TruncateClampedWide(v, TRI_COORD_LIMIT));
    }
    for (; i < n; i++) {
        const POINT3D &p = camera[i];
        double z = p.z == 0.0 ? 0.1 : p.z;
        double scale = factor;
        screen[i].x = ScreenCoord((scale * p.x) / z);
        screen[i].y = ScreenCoord(-((scale * p.y) / z));
    }
}

WIDE void ComputePointIntensityWide(G3DOBJECT *object, const POINT3D &light)
{
    const __m256d lx = _mm256_set1_pd(light.x), ly = _mm256_set1_pd(light.y), lz = _mm256_set1_pd(light.z);
    const __m256d scale = _mm256_set1_pd(LightScale), top = _mm256_set1_pd(LightScale - 256);
    const __m256d zero = _mm256_setzero_pd();
    const POINT3D *sums = object->normalSums;
    const uint32_t *counts = object->normalCounts;
    int32_t *intensities = object->intensities;
    const int n = object->numPoints;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const POINT3D *s = sums + i;
        __m256d x = _mm256_setr_pd(s[0].x, s[1].x, s[2].x, s[3].x);
        __m256d y = _mm256_setr_pd(s[0].y, s[1].y, s[2].y, s[3].y);
        __m256d z = _mm256_setr_pd(s[0].z, s[1].z, s[2].z, s[3].z);
        __m256d count = _mm256_setr_pd(counts[i], counts[i + 1], counts[i + 2], counts[i + 3]);
        __m256d counted = _mm256_cmp_pd(count, zero, _CMP_NEQ_UQ);
        x = Select(counted, _mm256_div_pd(x, count), x);
        y = Select(counted, _mm256_div_pd(y, count), y);
        z = Select(counted, _mm256_div_pd(z, count), z);
        __m256d d =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, lx), _mm256_mul_pd(y, ly)), _mm256_mul_pd(z, lz));
        // LightValue: nothing unless above 0, at most the top level, else truncated.
        __m256d v = _mm256_mul_pd(scale, d);
        __m256d r = Select(_mm256_cmp_pd(v, top, _CMP_GE_OQ), top, v);
        r = Select(_mm256_cmp_pd(v, zero, _CMP_GT_OQ), r, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(intensities + i), _mm256_cvttpd_epi32(r));
    }
    for (; i < n; i++) {
        POINT3D p = sums[i];
        if (counts[i] != 0) {
            double count = counts[i];
            p.x /= count;
            p.y /= count;
            p.z /= count;
        }
        intensities[i] = LightValue(p.x * light.x + p.y * light.y + p.z * light.z);
    }
}

#endif
