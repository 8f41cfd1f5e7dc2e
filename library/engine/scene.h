#pragma once

#include <cstdint>

#include "engine/depthkey.h"
#include "engine/matrix.h"
#include "render/rasteriser.h"

class IMAGE;

// A point in local, world or camera space, a sum of normals, or a position or angle triple.
struct POINT3D {
    double x, y, z;
};

// A projected point relative to the screen centre.
struct POINT2D {
    int32_t x, y;
};

enum {
    MESH_SOLID = 0x01,
    MESH_TEXTURE = TRI_TEXTURE,
    MESH_FLAT = TRI_FLAT,
    MESH_GOURAUD = TRI_GOURAUD,
    MESH_VISIBLE = 0x10,
    MESH_FLIPNORMAL = 0x20,
};

// One triangle of an object.
struct MESH {
    int32_t a, b, c;
    int32_t texU0, texV0;
    int32_t texU1, texV1;
    int32_t texU2, texV2;
    uint16_t flags;
    uint8_t color;
    uint8_t texture;
    double minZ;
    double maxZ;
    POINT3D normal;
};

class G3DLIGHT
{
public:
    POINT3D position = {0, 0, 0};
    POINT3D direction = {0, 0, 0};

    virtual ~G3DLIGHT() = default;
    void SetPosition(double x, double y, double z);
    // Stores the unit vector of (x, y, z); a zero vector is kept as it is.
    void SetDirection(double x, double y, double z);
};

class G3DOBJECT
{
public:
    POINT3D position;
    POINT3D angle;
    int32_t numPoints;
    POINT3D *localPoints;
    POINT3D *worldPoints;
    POINT3D *cameraPoints;
    POINT3D *normalSums;
    // Triangles sharing each point this frame. Wider than a byte: a dense model's pole
    // point may well sit in more than 255 triangles.
    uint32_t *normalCounts;
    int32_t *intensities;
    POINT2D *screenPoints;
    int32_t numMeshes;
    MESH *meshes;
    int32_t lightSource;
    double minZ;
    double maxZ;

    G3DOBJECT();
    virtual ~G3DOBJECT();

    int CreatePoints(int n);
    int CreateMeshes(int n);
    void SetPosition(double x, double y, double z);
    void SetAngle(double x, double y, double z);
    void Init() {}

    POINT3D *GetLocal3DList() { return localPoints; }
    POINT3D *GetCamera3DList() { return cameraPoints; }
    POINT2D *GetScr2DList() { return screenPoints; }
    int32_t *GetIntensityList() { return intensities; }
    MESH *GetMeshList() { return meshes; }
    int GetNumMeshes() { return numMeshes; }
    int GetLightSource() { return lightSource; }
    void SetLightSource(int index) { lightSource = index; }

    // Pipeline steps (pipeline.cpp).
    void Move(double dx, double dy, double dz, double dax, double day, double daz);
    void TransformLocalToWorld(MATRIX m);
    void TransformWorldToCamera(MATRIX m);
    void Project(int zoom);
    void GetMeshNormal(MESH *mesh);
    // meshNormals: keep the triangle's unit normal, which flat lighting reads; without it
    // the facing test does without the length where the sign is beyond doubt.
    // pointNormals: add that normal to the corners' sums, which the per-point lighting reads.
    int MeshVisible(int index, bool meshNormals = true, bool pointNormals = true);
    void ProcessMeshes(bool meshNormals = true, bool pointNormals = true);
    // The same, adding an entry for every triangle found visible to visible, in index
    // order, numbered from base on; returns how many it added.
    int ProcessMeshes(bool meshNormals, bool pointNormals, DEPTHKEY *visible, uint32_t base);

    // Lighting (lighting.cpp). numLights bounds lightSource when the caller knows it.
    void ComputePointIntensity(G3DLIGHT **lights, int numLights = INT32_MAX);

private:
    void FreePoints();
    G3DOBJECT(const G3DOBJECT &) = delete;
    G3DOBJECT &operator=(const G3DOBJECT &) = delete;
};

class G3DCAMERA
{
public:
    POINT3D position;
    POINT3D angle;

    G3DCAMERA();
    virtual ~G3DCAMERA() = default;
    void SetPosition(double x, double y, double z);
    void SetAngle(double x, double y, double z);
    void MovePosition(double dx, double dy, double dz);
    void MoveAngle(double dx, double dy, double dz);
    POINT3D GetPosition() { return position; }
    POINT3D GetAngle() { return angle; }
};

class G3DWORLD
{
public:
    int32_t numObjects = 0;
    G3DOBJECT **objects = nullptr;
    int32_t numLights = 0;
    G3DLIGHT **lights = nullptr;
    int32_t numTextures = 0;
    IMAGE **textures = nullptr;

    G3DWORLD() = default;
    virtual ~G3DWORLD();

    int CreateObjects(int n);
    int CreateLights(int n);
    int CreateTextures(int n);

    int GetNumObjects() { return numObjects; }
    G3DOBJECT **GetObjectList() { return objects; }
    G3DLIGHT **GetLightList() { return lights; }
    IMAGE **GetTextureList() { return textures; }
    int GetNumTextures() { return numTextures; }

    // Flat lighting value of one triangle (engine.h).
    inline int GetMeshIntensity(G3DOBJECT *object, MESH *mesh);

private:
    G3DWORLD(const G3DWORLD &) = delete;
    G3DWORLD &operator=(const G3DWORLD &) = delete;
};
