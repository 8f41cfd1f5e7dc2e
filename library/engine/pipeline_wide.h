#pragma once
// The pipeline loops built for 256-bit double vectors (pipeline_wide.cpp), used when
// HasWidePipeline() says the processor has them. PIPELINE_PLAIN builds without them.

#include "engine/scene.h"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(PIPELINE_PLAIN)
#define PIPELINE_WIDE 1
#else
#define PIPELINE_WIDE 0
#endif

#if PIPELINE_WIDE
bool HasWidePipeline();
// MeshVisible for the object's triangles four at a time, as many as make whole groups of
// four; returns how many it did (a multiple of four). The rest are the caller's.
int ProcessMeshesWide(G3DOBJECT *object, bool pointNormals);
// The loops of TransformLocalToWorld, TransformWorldToCamera (for at least one point),
// Project and ComputePointIntensity (for a light that is there).
void TransformLocalToWorldWide(G3DOBJECT *object, const MATRIX m);
void TransformWorldToCameraWide(G3DOBJECT *object, const MATRIX m);
void ProjectWide(G3DOBJECT *object, int factor);
void ComputePointIntensityWide(G3DOBJECT *object, const POINT3D &light);
#endif
