#pragma once
// The pipeline loops built for 256-bit double vectors (pipeline_wide.cpp), used when
// HasWidePipeline() says the processor has them. PIPELINE_PLAIN builds without them.

#include "engine/depthkey.h"
#include "engine/scene.h"

// The facing test without the normal's length: with n the normal before division by its
// length, n . p has the sign the unit normal gives whenever its size is far above the
// rounding of either form, which these bounds make sure of (they keep the lengths away from
// overflow and underflow too). FacingByRawNormal returns false where that is in doubt, and
// the caller then works with the unit normal.
constexpr double RAW_NORMAL_LOW = 0x1p-400, RAW_NORMAL_HIGH = 0x1p500;
constexpr double RAW_NORMAL_SPREAD = 0x1p-500, RAW_NORMAL_MARGIN = 0x1p-40;
bool FacingByRawNormal(const POINT3D &n, const POINT3D &p, bool &facing);

#if (defined(__x86_64__) || defined(__i386__)) && !defined(PIPELINE_PLAIN)
#define PIPELINE_WIDE 1
#else
#define PIPELINE_WIDE 0
#endif

#if PIPELINE_WIDE
bool HasWidePipeline();
// MeshVisible for the object's triangles four at a time, as many as make whole groups of
// four; returns how many it did (a multiple of four). The rest are the caller's. The
// triangles found visible are added to visible when it is there, as G3DOBJECT::ProcessMeshes
// adds them.
int ProcessMeshesWide(G3DOBJECT *object, bool meshNormals, bool pointNormals, DEPTHKEY *visible, uint32_t base,
                      int &numVisible);
// The loops of TransformLocalToWorld, TransformWorldToCamera (for at least one point),
// Project and ComputePointIntensity (for a light that is there).
void TransformLocalToWorldWide(G3DOBJECT *object, const MATRIX m);
void TransformWorldToCameraWide(G3DOBJECT *object, const MATRIX m);
void ProjectWide(G3DOBJECT *object, int factor);
void ComputePointIntensityWide(G3DOBJECT *object, const POINT3D &light);
#endif
