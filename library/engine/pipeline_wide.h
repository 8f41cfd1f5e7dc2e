#pragma once
// The pipeline loops built for 256-bit double vectors (pipeline_wide.cpp), used when
// HasWidePipeline() says the processor has them. PIPELINE_PLAIN builds without them.

class G3DOBJECT;

#if (defined(__x86_64__) || defined(__i386__)) && !defined(PIPELINE_PLAIN)
#define PIPELINE_WIDE 1
#else
#define PIPELINE_WIDE 0
#endif

#if PIPELINE_WIDE
bool HasWidePipeline();
// MeshVisible for the triangles 0 .. n - 1, n a multiple of four, four at a time; returns n,
// the count of triangles done. The rest are the caller's.
int ProcessMeshesWide(G3DOBJECT *object);
#endif
