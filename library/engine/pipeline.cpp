#include <cmath>
#include <cstring>
#include <new>

#include "engine/engine.h"
#include "engine/pipeline_wide.h"

G3DENGINE::G3DENGINE() : camera(new G3DCAMERA)
{
    InitMatrix(viewMatrix);
}

G3DENGINE::~G3DENGINE()
{
    // The world is the engine's from SetWorld on (CreateDatabase replaces it the same way).
    delete world;
    delete camera;
    delete[] visibleList;
    delete[] sortBuffer;
    delete[] sortCounts;
    delete[] firstMesh;
}

void G3DENGINE::SetWorld(G3DWORLD *newWorld)
{
    if (!newWorld)
        return;
    world = newWorld;
    int64_t total = 0;
    for (int i = 0; i < world->GetNumObjects(); i++) {
        G3DOBJECT *object = world->GetObjectList()[i];
        total += object->GetNumMeshes() > 0 ? object->GetNumMeshes() : 0;
        object->Init();
        object->Move(0, 0, 0, 0, 0, 0);
    }
    delete[] visibleList;
    delete[] sortBuffer;
    delete[] sortCounts;
    delete[] firstMesh;
    visibleList = nullptr;
    sortBuffer = nullptr;
    sortCounts = nullptr;
    firstMesh = nullptr;
    numFirstMesh = 0;
    visibleCapacity = 0;
    numVisible = 0;
    if (world->GetNumObjects() >= 0 && world->GetNumObjects() < INT32_MAX) {
        firstMesh = new (std::nothrow) uint32_t[world->GetNumObjects() + 1];
        numFirstMesh = firstMesh ? world->GetNumObjects() + 1 : 0;
    }
    if (2 * total <= INT32_MAX) {
        visibleList = new (std::nothrow) VISIBLEMESH[2 * total];
        if (visibleList) {
            visibleCapacity = static_cast<int32_t>(2 * total);
            // Without them the sort falls back to qsort.
            sortBuffer = new (std::nothrow) DEPTHKEY[4 * total];
            sortCounts = new (std::nothrow) uint32_t[DEPTH_SORT_COUNTS];
        }
    }
    textures = world->GetTextureList();
    numTextures = world->GetNumTextures();
}

void G3DENGINE::SetViewData(int x, int y, int factor)
{
    centerX = x;
    centerY = y;
    zoom = factor;
}

void G3DENGINE::SetCamera(double x, double y, double z, double ax, double ay, double az)
{
    camera->SetPosition(x, y, z);
    camera->SetAngle(ax, ay, az);
}

void G3DENGINE::MoveCamera(double dx, double dy, double dz, double dax, double day, double daz)
{
    camera->MovePosition(dx, dy, dz);
    camera->MoveAngle(dax, day, daz);
}

void G3DENGINE::MoveObject(int index, double dx, double dy, double dz, double dax, double day, double daz)
{
    if (world && index >= 0 && index < world->GetNumObjects())
        world->GetObjectList()[index]->Move(dx, dy, dz, dax, day, daz);
}

void G3DENGINE::UpdateWorld()
{
    POINT3D position = camera->GetPosition();
    POINT3D angle = camera->GetAngle();
    InitMatrix(viewMatrix);
    Translate(viewMatrix, -position.x, -position.y, -position.z);
    Rotate(viewMatrix, -angle.x, -angle.y, -angle.z);
    Transform();
}

void G3DENGINE::Transform()
{
    if (!world)
        return;
    for (int i = 0; i < world->GetNumObjects(); i++)
        world->GetObjectList()[i]->TransformWorldToCamera(viewMatrix);
}

void G3DOBJECT::Move(double dx, double dy, double dz, double dax, double day, double daz)
{
    position.x += dx;
    position.y += dy;
    position.z += dz;
    angle.x += dax;
    angle.y += day;
    angle.z += daz;
    MATRIX m;
    InitMatrix(m);
    Rotate(m, -angle.x, -angle.y, -angle.z);
    TransformLocalToWorld(m);
}

void G3DOBJECT::TransformLocalToWorld(MATRIX m)
{
#if PIPELINE_WIDE
    if (HasWidePipeline()) {
        TransformLocalToWorldWide(this, m);
        return;
    }
#endif
    for (int i = 0; i < numPoints; i++) {
        const POINT3D &p = localPoints[i];
        POINT3D &w = worldPoints[i];
        w.x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0] + position.x;
        w.y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1] + position.y;
        w.z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2] + position.z;
    }
}

void G3DOBJECT::TransformWorldToCamera(MATRIX m)
{
    if (numPoints <= 0) {
        // Nothing lies beyond the near plane, so the frame skips the object.
        minZ = maxZ = 0.0;
        return;
    }
#if PIPELINE_WIDE
    if (HasWidePipeline()) {
        TransformWorldToCameraWide(this, m);
        return;
    }
#endif
    for (int i = 0; i < numPoints; i++) {
        const POINT3D &p = worldPoints[i];
        POINT3D &c = cameraPoints[i];
        c.x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        c.y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        c.z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        if (i == 0)
            minZ = maxZ = c.z;
        else if (c.z < minZ)
            minZ = c.z;
        else if (c.z > maxZ)
            maxZ = c.z;
    }
}

void G3DOBJECT::Project(int factor)
{
#if PIPELINE_WIDE
    if (HasWidePipeline()) {
        ProjectWide(this, factor);
        return;
    }
#endif
    double zoom = factor;
    for (int i = 0; i < numPoints; i++) {
        const POINT3D &p = cameraPoints[i];
        double z = p.z == 0.0 ? 0.1 : p.z;
        screenPoints[i].x = ScreenCoord((zoom * p.x) / z);
        screenPoints[i].y = ScreenCoord(-((zoom * p.y) / z));
    }
}

// The triangle's normal before it is made unit length.
static POINT3D FaceNormal(const POINT3D *cameraPoints, const MESH *mesh)
{
    const POINT3D &p0 = cameraPoints[mesh->a];
    const POINT3D &p1 = cameraPoints[mesh->b];
    const POINT3D &p2 = cameraPoints[mesh->c];
    POINT3D n;
    n.x = (p1.y - p0.y) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.y - p0.y);
    n.y = -((p1.x - p0.x) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.x - p0.x));
    n.z = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (mesh->flags & MESH_FLIPNORMAL) {
        n.x = -n.x;
        n.y = -n.y;
        n.z = -n.z;
    }
    return n;
}

bool FacingByRawNormal(const POINT3D &n, const POINT3D &p, bool &facing)
{
    const double n1 = std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z);
    const double p1 = std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z);
    const double s = std::fabs(n.x * p.x) + std::fabs(n.y * p.y) + std::fabs(n.z * p.z);
    const double d = n.x * p.x + n.y * p.y + n.z * p.z;
    if (!(n1 > RAW_NORMAL_LOW && n1 < RAW_NORMAL_HIGH && p1 < RAW_NORMAL_HIGH && s > RAW_NORMAL_SPREAD * n1 &&
          std::fabs(d) > RAW_NORMAL_MARGIN * s))
        return false;
    facing = d > 0;
    return true;
}

void G3DOBJECT::GetMeshNormal(MESH *mesh)
{
    POINT3D n = FaceNormal(cameraPoints, mesh);
    double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length != 0.0) {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
    mesh->normal = n;
}

int G3DOBJECT::MeshVisible(int index, bool meshNormals, bool pointNormals)
{
    MESH &t = meshes[index];
    // A corner outside the point arrays cannot be looked at, let alone drawn.
    if (static_cast<uint32_t>(t.a) >= static_cast<uint32_t>(numPoints) ||
        static_cast<uint32_t>(t.b) >= static_cast<uint32_t>(numPoints) ||
        static_cast<uint32_t>(t.c) >= static_cast<uint32_t>(numPoints)) {
        t.flags &= ~MESH_VISIBLE;
        return 0;
    }
    double za = cameraPoints[t.a].z, zb = cameraPoints[t.b].z, zc = cameraPoints[t.c].z;
    double lo = za, hi = za;
    if (zb < lo)
        lo = zb;
    else if (zb > hi)
        hi = zb;
    if (zc < lo)
        lo = zc;
    else if (zc > hi)
        hi = zc;

    // Written as "not at or beyond" so that an undefined depth counts as in front.
    if (!(hi >= NEAR_Z)) {
        t.flags &= ~MESH_VISIBLE;
        return 0;
    }

    t.minZ = lo;
    t.maxZ = hi;
    bool facing;
    if (!meshNormals && !pointNormals && FacingByRawNormal(FaceNormal(cameraPoints, &t), cameraPoints[t.a], facing)) {
        if (facing)
            t.flags |= MESH_VISIBLE;
        else
            t.flags &= ~MESH_VISIBLE;
        return facing;
    }

    GetMeshNormal(&t);
    if (pointNormals) {
        const int32_t corners[3] = {t.a, t.b, t.c};
        for (int32_t p : corners) {
            normalCounts[p]++;
            normalSums[p].x += t.normal.x;
            normalSums[p].y += t.normal.y;
            normalSums[p].z += t.normal.z;
        }
    }

    const POINT3D &pa = cameraPoints[t.a];
    double d = t.normal.x * pa.x + t.normal.y * pa.y + t.normal.z * pa.z;
    if (d < 0) {
        t.flags &= ~MESH_VISIBLE;
        return 0;
    }
    t.flags |= MESH_VISIBLE;
    return 1;
}

void G3DOBJECT::ProcessMeshes(bool meshNormals, bool pointNormals)
{
    ProcessMeshes(meshNormals, pointNormals, nullptr, 0);
}

int G3DOBJECT::ProcessMeshes(bool meshNormals, bool pointNormals, DEPTHKEY *visible, uint32_t base)
{
    if (pointNormals)
        for (int i = 0; i < numPoints; i++) {
            normalCounts[i] = 0;
            normalSums[i] = {0.0, 0.0, 0.0};
        }
    int i = 0, numVisible = 0;
#if PIPELINE_WIDE
    if (HasWidePipeline())
        i = ProcessMeshesWide(this, meshNormals, pointNormals, visible, base, numVisible);
#endif
    for (; i < numMeshes; i++)
        if (MeshVisible(i, meshNormals, pointNormals) && visible)
            visible[numVisible++] = {FarthestFirstKey(meshes[i].maxZ), base + static_cast<uint32_t>(i)};
    return numVisible;
}
