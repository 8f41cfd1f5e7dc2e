// ShowView draws one frame of the scene: the view pipeline, the lighting, the depth sort,
// then DisplayMesh for every visible triangle, farthest first. DisplayMesh combines a
// triangle's own bits with the engine's surface and shade methods, clips it at the near
// plane when it reaches in front of it, and draws it as lines or through DrawTriMesh.

#include <algorithm>
#include <cstddef>

#include "engine/engine.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "render/depthraster.h"
#include "render/shadetable.h"

namespace
{

enum Kind { WIREFRAME, SOLID, TEXTURED };

// The bits AdjustFlags reads and changes: a triangle's others pass through it as they are.
constexpr int DRAW_BITS = MESH_SOLID | MESH_TEXTURE | MESH_FLAT | MESH_GOURAUD;
static_assert(DRAW_BITS == 0x0F, "the methods' table is indexed by the four low bits");

// The drawing bits of one triangle under the engine's methods. A triangle is shaded one
// way at most: flat before Gouraud.
int AdjustFlags(int flags, int surfaceMethod, int shadeMethod)
{
    if (surfaceMethod == 1)
        flags = (flags & ~MESH_TEXTURE) | MESH_SOLID;
    else if (surfaceMethod < 1)
        flags &= ~(MESH_TEXTURE | MESH_SOLID);
    if (shadeMethod == 1)
        flags = (flags & ~MESH_GOURAUD) | MESH_FLAT;
    else if (shadeMethod < 1)
        flags &= ~(MESH_GOURAUD | MESH_FLAT);
    if (flags & MESH_FLAT)
        flags &= ~MESH_GOURAUD;
    return flags;
}

// A screen corner: the centre added to a truncated projection, held to the 32-bit range.
int32_t AddCentre(int32_t projected, int32_t centre)
{
    int64_t sum = int64_t(projected) + centre;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

} // namespace

bool G3DENGINE::NumberMeshes()
{
    const int numObjects = world->GetNumObjects();
    if (!sortBuffer || !sortCounts || !firstMesh || numFirstMesh != numObjects + 1)
        return false;
    int64_t total = 0;
    for (int i = 0; i < numObjects; i++) {
        firstMesh[i] = static_cast<uint32_t>(total);
        total += std::max(world->GetObjectList()[i]->GetNumMeshes(), 0);
        if (total > visibleCapacity)
            return false;
    }
    firstMesh[numObjects] = static_cast<uint32_t>(total);
    return true;
}

void G3DENGINE::ShowView(VSCREEN *screen)
{
    if (!world)
        return;
    target = screen;
    UpdateWorld();
    numVisible = 0;
    // The visible triangles go straight into the sort's room, keyed by depth, each by its
    // number among all the world's triangles, when the room and the numbers are there; else
    // through the draw list.
    const bool keyed = NumberMeshes();
    int numKeys = 0;
    for (int i = 0; i < world->GetNumObjects(); i++) {
        G3DOBJECT *object = world->GetObjectList()[i];
        if (!(object->maxZ > NEAR_Z))
            continue;
        object->Project(zoom);
        // Flat shading reads the triangles' normals, Gouraud shading the corners' too.
        if (keyed)
            numKeys += object->ProcessMeshes(shadeMethod > 0, shadeMethod > 1, sortBuffer + numKeys, firstMesh[i]);
        else
            object->ProcessMeshes(shadeMethod > 0, shadeMethod > 1);
        if (shadeMethod > 1)
            object->ComputePointIntensity(world->GetLightList(), world->numLights);
        if (keyed)
            continue;
        MESH *meshes = object->GetMeshList();
        for (int j = 0; j < object->GetNumMeshes(); j++)
            if (meshes[j].flags & MESH_VISIBLE)
                AddVisibleMesh(object, &meshes[j]);
    }
    if (keyed) {
        // The draw list in sorted order, as SortMesh leaves it.
        const DEPTHKEY *sorted = SortDepthKeys(sortBuffer, sortBuffer + visibleCapacity, sortCounts, numKeys);
        G3DOBJECT **objects = world->GetObjectList();
        int current = 0;
        for (int k = 0; k < numKeys; k++) {
            const uint32_t ref = sorted[k].ref;
            if (ref < firstMesh[current] || ref >= firstMesh[current + 1])
                current = static_cast<int>(std::upper_bound(firstMesh, firstMesh + numFirstMesh, ref) - firstMesh) - 1;
            visibleList[k] = {objects[current], objects[current]->meshes + (ref - firstMesh[current])};
        }
        numVisible = numKeys;
    } else {
        SortMesh();
    }
    if (!target)
        return;
    if (depthBuffer)
        depthBuffer->Clear();
    // Rows by address while the triangles are drawn.
    frameRows = {};
    frameRows.screen = target;
    // The sorted order visits the triangles' records at random: ask for the coming ones early,
    // the cache lines of the fields DisplayMesh reads (up to minZ, and the normal for flat
    // shading). Their screen corners follow once the record is in: far enough behind that
    // it is, since reading a corner's number from a record still on its way stalls the loop.
    constexpr int AHEAD = 24, CORNERS_AHEAD = 10;
    const size_t lastRead = shadeMethod == 1 ? sizeof(MESH) - 1 : offsetof(MESH, maxZ) - 1;
    const bool gouraud = shadeMethod > 1;
    const MESHMETHODS methods = Methods();
    for (int k = 0; k < numVisible; k++) {
        if (k + AHEAD < numVisible) {
            const char *record = reinterpret_cast<const char *>(visibleList[k + AHEAD].mesh);
            __builtin_prefetch(record);
            __builtin_prefetch(record + lastRead);
        }
        if (k + CORNERS_AHEAD < numVisible) {
            const VISIBLEMESH &coming = visibleList[k + CORNERS_AHEAD];
            const POINT2D *points = coming.object->screenPoints;
            __builtin_prefetch(&points[coming.mesh->a]);
            __builtin_prefetch(&points[coming.mesh->b]);
            __builtin_prefetch(&points[coming.mesh->c]);
            // Gouraud shading reads the corners' light values too, as scattered as the corners.
            if (gouraud) {
                const int32_t *light = coming.object->intensities;
                __builtin_prefetch(&light[coming.mesh->a]);
                __builtin_prefetch(&light[coming.mesh->b]);
                __builtin_prefetch(&light[coming.mesh->c]);
            }
        }
        DisplayMesh(visibleList[k].object, visibleList[k].mesh, methods);
    }
    RestoreRowCursor();
    frameRows = {};
}

void G3DENGINE::RestoreRowCursor()
{
    if (frameRows.screen && frameRows.lastRow >= 0)
        frameRows.screen->SetOffset(0, frameRows.lastRow);
    frameRows.lastRow = -1;
}

void G3DENGINE::SetDepthFill(DEPTHBUFFER *depth, bool perspectiveTexels)
{
    depthBuffer = depth;
    perspective = perspectiveTexels;
}

void G3DENGINE::FillTriangle(TriVertex v[3], const double z[3], unsigned char colour, IMAGE *texture,
                             int intensity, int flags)
{
    if (!depthBuffer && !perspective) {
        DrawTriMesh(target, v, colour, texture, intensity, flags);
        return;
    }
    RestoreRowCursor();
    const DepthVertex corners[3] = {{v[0], z[0]}, {v[1], z[1]}, {v[2], z[2]}};
    DrawDepthTriangle(target, corners, colour, texture, intensity, flags, shadeTable, depthBuffer, perspective);
}

G3DENGINE::MESHMETHODS G3DENGINE::Methods() const
{
    MESHMETHODS methods;
    for (int bits = 0; bits <= DRAW_BITS; bits++) {
        int flags = AdjustFlags(bits, surfaceMethod, shadeMethod);
        Kind kind = (flags & MESH_SOLID) ? SOLID : (flags & MESH_TEXTURE) ? TEXTURED : WIREFRAME;
        // A solid triangle is filled in colour whatever its texture bit says.
        if (kind == SOLID)
            flags &= ~MESH_TEXTURE;
        methods.flags[bits] = static_cast<uint8_t>(flags);
        methods.kind[bits] = static_cast<uint8_t>(kind);
    }
    methods.flatLight = shadeTable && shadeTable->GetTable();
    return methods;
}

void G3DENGINE::DisplayMesh(G3DOBJECT *object, MESH *mesh)
{
    DisplayMesh(object, mesh, Methods());
}

void G3DENGINE::DisplayMesh(G3DOBJECT *object, MESH *mesh, const MESHMETHODS &methods)
{
    Grafix.color = mesh->color;
    const int bits = mesh->flags & DRAW_BITS;
    int flags = (mesh->flags & ~DRAW_BITS) | methods.flags[bits];
    const Kind kind = static_cast<Kind>(methods.kind[bits]);

    IMAGE *texture = nullptr;
    if (kind == TEXTURED) {
        if (!textures || mesh->texture >= numTextures)
            return;
        texture = textures[mesh->texture];
    }

    // The flat lighting value: the shade-table row for solid fills, the rasteriser's row
    // for textured ones.
    int intensity = 0;
    unsigned char colour = mesh->color;
    if ((flags & MESH_FLAT) && kind != WIREFRAME && methods.flatLight) {
        intensity = world->GetMeshIntensity(object, mesh);
        if (kind == SOLID) {
            if (const unsigned char *row = shadeTable->GetFlatRow(intensity))
                colour = row[mesh->color];
        }
    }

    const int32_t corner[3] = {mesh->a, mesh->b, mesh->c};
    const int32_t u[3] = {mesh->texU0, mesh->texU1, mesh->texU2};
    const int32_t v[3] = {mesh->texV0, mesh->texV1, mesh->texV2};
    const int32_t *light = object->GetIntensityList();

    if (mesh->minZ >= NEAR_Z) {
        const POINT2D *screen = object->GetScr2DList();
        TriVertex tri[3];
        for (int k = 0; k < 3; k++) {
            tri[k].x = AddCentre(screen[corner[k]].x, centerX);
            tri[k].y = AddCentre(screen[corner[k]].y, centerY);
            tri[k].u = u[k];
            tri[k].v = v[k];
            tri[k].intensity = (flags & MESH_GOURAUD) ? light[corner[k]] : 0;
        }
        if (kind == WIREFRAME) {
            RestoreRowCursor();
            Grafix.DrawLine(target, tri[0].x, tri[0].y, tri[1].x, tri[1].y);
            Grafix.DrawLine(target, tri[1].x, tri[1].y, tri[2].x, tri[2].y);
            Grafix.DrawLine(target, tri[2].x, tri[2].y, tri[0].x, tri[0].y);
        } else if (!depthBuffer && !perspective) {
            // Without the depth fills the corners' depths are not read: they are three more
            // look-ups at random in a large model.
            DrawTriMesh(target, tri, colour, texture, intensity, flags);
        } else {
            const POINT3D *points = object->GetCamera3DList();
            const double z[3] = {points[corner[0]].z, points[corner[1]].z, points[corner[2]].z};
            FillTriangle(tri, z, colour, texture, intensity, flags);
        }
        return;
    }

    // Part of the triangle lies in front of the near plane: cut it there into a triangle
    // or a quadrilateral, whose corners are projected here.
    const POINT3D *cameraPoints = object->GetCamera3DList();
    CLIPVERTEX in[3], out[4];
    for (int k = 0; k < 3; k++) {
        const POINT3D &p = cameraPoints[corner[k]];
        in[k] = {p.x, p.y, p.z, u[k], v[k], (flags & MESH_GOURAUD) ? light[corner[k]] : 0};
    }
    int n = ZClip(in, out, flags);
    if (n < 3)
        return;
    TriVertex poly[4];
    for (int k = 0; k < n; k++) {
        poly[k].x = ScreenCoord(zoom * out[k].x / out[k].z + centerX);
        poly[k].y = ScreenCoord(zoom * -out[k].y / out[k].z + centerY);
        poly[k].u = out[k].u;
        poly[k].v = out[k].v;
        poly[k].intensity = out[k].intensity;
    }
    if (kind == WIREFRAME) {
        RestoreRowCursor();
        for (int k = 0; k < n; k++) {
            const TriVertex &from = poly[k], &to = poly[(k + 1) % n];
            Grafix.DrawLine(target, from.x, from.y, to.x, to.y);
        }
        return;
    }
    // A quadrilateral is a fan of two triangles about its corner 0.
    TriVertex first[3] = {poly[0], poly[1], poly[2]};
    const double firstZ[3] = {out[0].z, out[1].z, out[2].z};
    FillTriangle(first, firstZ, colour, texture, intensity, flags);
    if (n == 4) {
        TriVertex second[3] = {poly[0], poly[2], poly[3]};
        const double secondZ[3] = {out[0].z, out[2].z, out[3].z};
        FillTriangle(second, secondZ, colour, texture, intensity, flags);
    }
}
