#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/linkedlist.h"
#include "engine/matrix.h"
#include "engine/scene.h"
#include "render/rasteriser.h"

class DEPTHBUFFER;
struct IMPORTEDMODEL;

class IMAGE;
class VSCREEN;
class SHADETABLE;

// The near plane of camera space, the one depth limit of the whole pipeline.
constexpr double NEAR_Z = 10.0;

// Rows of the current shade table and the lighting value of a fully lit normal
// (NumShadeLevels x 256); program-wide, set by G3DENGINE::SetShadeTable.
extern int NumShadeLevels;
extern int LightScale;

// The clamped lighting value of cosine d: LightScale x d truncated, held in 0 .. LightScale - 256.
// Clamping before the truncation gives the same values and keeps undefined products out of it.
inline int32_t LightValue(double d)
{
    double v = LightScale * d;
    if (!(v > 0.0))
        return 0;
    int32_t top = LightScale - 256;
    if (v >= top)
        return top;
    return static_cast<int32_t>(v);
}

inline int G3DWORLD::GetMeshIntensity(G3DOBJECT *object, MESH *mesh)
{
    int source = object->GetLightSource();
    if (!lights || source < 0 || source >= numLights || !lights[source])
        return 0;
    const POINT3D &l = lights[source]->direction;
    double d = mesh->normal.x * l.x + mesh->normal.y * l.y + mesh->normal.z * l.z;
    if (d <= 0)
        return 0;
    return LightValue(d);
}

// Truncation towards zero of a double that may be out of range, infinite or undefined:
// values beyond limit are held at +-limit, an undefined value gives 0.
inline int32_t TruncateClamped(double value, int32_t limit)
{
    if (value >= limit)
        return limit;
    if (value <= -limit)
        return -limit;
    if (value != value)
        return 0;
    return static_cast<int32_t>(value);
}

// A projected screen coordinate, held inside the range the rasteriser accepts.
inline int32_t ScreenCoord(double value)
{
    return TruncateClamped(value, TRI_COORD_LIMIT);
}

// One entry of the draw list.
struct VISIBLEMESH {
    G3DOBJECT *object;
    MESH *mesh;
};

// A polygon corner for near-plane clipping.
struct CLIPVERTEX {
    double x, y, z;
    int32_t u, v;
    int32_t intensity;
};

class G3DENGINE
{
public:
    G3DCAMERA *camera;
    G3DWORLD *world = nullptr;
    MATRIX viewMatrix;
    int32_t centerX = 0, centerY = 0;
    int32_t zoom = 0;
    VSCREEN *target = nullptr;
    int32_t numVisible = 0;
    VISIBLEMESH *visibleList = nullptr;
    SHADETABLE *shadeTable = nullptr;
    int32_t shadeMethod = 2;
    int32_t surfaceMethod = 2;
    IMAGE **textures = nullptr;
    // Room in visibleList and entries in textures, so that neither is indexed past its end.
    int32_t visibleCapacity = 0;
    int32_t numTextures = 0;
    // Room for the depth sort, allocated with visibleList: two runs of visibleCapacity
    // entries, each with its depth turned into an integer key.
    DEPTHKEY *sortBuffer = nullptr;
    uint32_t *sortCounts = nullptr; // DEPTH_SORT_COUNTS, with sortBuffer
    // Per object of the world at SetWorld, the number of its first triangle among all the
    // world's triangles (numbers that ShowView sorts by), and one more for the end.
    uint32_t *firstMesh = nullptr;
    int32_t numFirstMesh = 0;
    // The target's rows while ShowView draws (meshdisplay.cpp).
    TriRows frameRows;
    // Beyond the viewers: the depth test and perspective texels of DrawDepthTriangle.
    DEPTHBUFFER *depthBuffer = nullptr;
    bool perspective = false;

    G3DENGINE();
    virtual ~G3DENGINE();

    // View pipeline (pipeline.cpp).
    void SetWorld(G3DWORLD *world);
    void SetViewData(int centerX, int centerY, int zoom);
    void SetCamera(double x, double y, double z, double ax, double ay, double az);
    void MoveCamera(double dx, double dy, double dz, double dax, double day, double daz);
    void MoveObject(int index, double dx, double dy, double dz, double dax, double day, double daz);
    void UpdateWorld();
    void Transform();
    void AddVisibleMesh(G3DOBJECT *object, MESH *mesh)
    {
        if (numVisible >= visibleCapacity)
            return;
        visibleList[numVisible].object = object;
        visibleList[numVisible].mesh = mesh;
        numVisible++;
    }

    // Depth sort (depthsort.cpp).
    static int CompareMesh(const VISIBLEMESH *p, const VISIBLEMESH *q);
    void SortMesh();

    // Lighting (lighting.cpp).
    void SetShadeTable(SHADETABLE *table);
    void SetShadeMethod(int method);
    void SetSurfaceMethod(int method);

    // Near-plane clipping (clip.cpp).
    int ZClip(const CLIPVERTEX *in, CLIPVERTEX *out, int flags);
    void ZIntersect(const CLIPVERTEX *a, const CLIPVERTEX *b, CLIPVERTEX *out, int flags);

    // ASC model loader (loader.cpp). Tokens are read into buffers of ASC_TOKEN_SIZE bytes.
    static constexpr int ASC_TOKEN_SIZE = 128;
    int ReadToken(FILE *fp, char *buffer);
    int GoToToken(FILE *fp, const char *token);
    int GetNumber(FILE *fp, double *value);
    int GetInt(FILE *fp, int *value);
    int LoadASC(const char *name, LINKEDLIST<POINT3D> *points, LINKEDLIST<MESH> *meshes);
    // The same reading into a model's compact arrays, in a sixth of the lists' memory.
    int LoadASC(const char *name, IMPORTEDMODEL *model);
    int CreateDatabase(const char *name, double x, double y, double z);
    // The model's points and triangles: an ASC file (or one without an extension) through
    // LoadASC, any other through the importer (importer.h). 0 with ModelLoadReason() set.
    int LoadModel(const char *name, IMPORTEDMODEL *model);

    // Frame and mesh display (meshdisplay.cpp).
    void ShowView(VSCREEN *target);
    // Fills firstMesh for this frame; false when it or the sort's room is missing or short.
    bool NumberMeshes();
    void DisplayMesh(G3DOBJECT *object, MESH *mesh);
    // Leaves the row cursor of the frame's target where the triangles drawn so far left it.
    void RestoreRowCursor();

    // Fills drawn by DrawDepthTriangle from now on: tested against depth when it is not null
    // (ShowView clears it for every frame), with perspective-correct texels when perspective
    // is set. Without either the fills are DrawTriMesh's.
    void SetDepthFill(DEPTHBUFFER *depth, bool perspective);
    // One triangle of the mesh display: DrawTriMesh, or DrawDepthTriangle with the corners'
    // depths z when SetDepthFill asked for it.
    void FillTriangle(TriVertex v[3], const double z[3], unsigned char colour, IMAGE *texture, int intensity,
                      int flags);

    // One triangle through the rasteriser, with the engine's shade table and the frame's rows.
    void DrawTriMesh(VSCREEN *screen, TriVertex v[3], unsigned char colour, IMAGE *texture, int intensity,
                     int flags)
    {
        DrawTriangle(screen, v, colour, texture, intensity, flags, shadeTable, &frameRows);
    }

private:
    // What the engine's methods make of a triangle's drawing bits (its four low flags),
    // settled once for a frame instead of for every triangle.
    struct MESHMETHODS {
        uint8_t flags[16]; // the drawing bits to fill with
        uint8_t kind[16];  // wire, solid or textured
        bool flatLight;    // whether the shade table is there for flat lighting
    };
    MESHMETHODS Methods() const;
    void DisplayMesh(G3DOBJECT *object, MESH *mesh, const MESHMETHODS &methods);

    // LoadASC's reading, handing the points and faces to sink (loader.cpp).
    template <class Sink> int ScanASC(const char *name, Sink &sink);

    G3DENGINE(const G3DENGINE &) = delete;
    G3DENGINE &operator=(const G3DENGINE &) = delete;
};
