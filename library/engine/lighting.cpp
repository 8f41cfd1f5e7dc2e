#include "engine/engine.h"
#include "engine/pipeline_wide.h"
#include "render/shadetable.h"

int NumShadeLevels = 1;
int LightScale = 256;

void G3DENGINE::SetShadeTable(SHADETABLE *table)
{
    shadeTable = table;
    // A table that holds no rows (its load failed) lights nothing.
    const int levels = table ? table->GetNumLevels() : 0;
    NumShadeLevels = levels < 1 ? 1 : levels;
    LightScale = NumShadeLevels * 256;
}

void G3DENGINE::SetShadeMethod(int method)
{
    shadeMethod = method;
}

void G3DENGINE::SetSurfaceMethod(int method)
{
    surfaceMethod = method;
}

void G3DOBJECT::ComputePointIntensity(G3DLIGHT **lights, int numLights)
{
    if (!lights || lightSource < 0 || lightSource >= numLights || !lights[lightSource]) {
        for (int i = 0; i < numPoints; i++)
            intensities[i] = 0;
        return;
    }
    const POINT3D &l = lights[lightSource]->direction;
#if PIPELINE_WIDE
    if (HasWidePipeline()) {
        ComputePointIntensityWide(this, l);
        return;
    }
#endif
    for (int i = 0; i < numPoints; i++) {
        POINT3D n = normalSums[i];
        if (normalCounts[i] != 0) {
            double count = normalCounts[i];
            n.x /= count;
            n.y /= count;
            n.z /= count;
        }
        intensities[i] = LightValue(n.x * l.x + n.y * l.y + n.z * l.z);
    }
}
