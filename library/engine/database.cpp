// CreateDatabase: the one-object scene around a loaded model, with its light and texture.

#include "engine/engine.h"
#include "engine/importer.h"
#include "grafix/grafix.h"
#include "system/datafiles.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>

namespace
{

bool CornerInRange(int32_t index, int numPoints)
{
    return index >= 0 && index < numPoints;
}

bool FaceInRange(const MESH &mesh, int numPoints)
{
    return CornerInRange(mesh.a, numPoints) && CornerInRange(mesh.b, numPoints) &&
           CornerInRange(mesh.c, numPoints);
}

} // namespace

int G3DENGINE::LoadModel(const char *name, LINKEDLIST<POINT3D> *points, LINKEDLIST<MESH> *meshes)
{
    SetModelLoadReason("");
    // An ASC file goes through the engine's own loader, as it always has.
    if (!name || IsAscName(name)) {
        errno = 0;
        if (LoadASC(name, points, meshes))
            return 1;
        const int error = errno;
        struct stat st {
        };
        // A device (/dev/null, /dev/zero) opens, but is no model: say so rather than EINVAL.
        const bool special = name && stat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        SetModelLoadReason(!name ? "no file name" : special ? "is not a regular file" : std::strerror(error));
        return 0;
    }
    IMPORTEDMODEL model;
    std::string why;
    if (!ImportModel(name, IMPORTOPTIONS{}, &model, &why)) {
        SetModelLoadReason(why);
        return 0;
    }
    for (const POINT3D &p : model.points)
        if (!points->AddObject(p))
            return 0;
    for (size_t i = 0; i + 2 < model.corners.size(); i += 3) {
        MESH mesh{};
        mesh.a = model.corners[i];
        mesh.b = model.corners[i + 1];
        mesh.c = model.corners[i + 2];
        if (!meshes->AddObject(mesh))
            return 0;
    }
    return 1;
}

int G3DENGINE::CreateDatabase(const char *name, double x, double y, double z)
{
    G3DWORLD *scene = new (std::nothrow) G3DWORLD;
    if (!scene)
        return 0;
    scene->CreateObjects(1);
    scene->CreateTextures(1);
    scene->CreateLights(1);
    if (scene->GetNumObjects() < 1 || scene->numLights < 1 || !scene->GetLightList()[0]) {
        delete scene;
        return 0;
    }

    G3DLIGHT *light = scene->GetLightList()[0];
    light->SetPosition(0, 0, 0);
    light->SetDirection(1.0, 0.0, 1.0);

    // The texture's pixels only; without the file it stays an empty image.
    if (scene->GetNumTextures() > 0 && scene->GetTextureList()[0]) {
        char path[512];
        FindDataFile("texture.pcx", name, path, sizeof path);
        Grafix.LoadImage(path, scene->GetTextureList()[0], nullptr);
    }

    G3DOBJECT *object = scene->GetObjectList()[0];
    object->SetPosition(x, y, z);
    object->SetLightSource(0);

    LINKEDLIST<POINT3D> points;
    LINKEDLIST<MESH> triangles;
    if (!LoadModel(name, &points, &triangles)) {
        delete scene;
        return 0;
    }

    // A face with a corner outside the points read would index past the point arrays.
    int numPoints = points.GetNumObjects();
    int numTriangles = 0;
    for (LISTOBJECT<MESH> *node = triangles.GetHead(); node; node = node->next)
        if (FaceInRange(node->data, numPoints))
            numTriangles++;
    if (!object->CreatePoints(numPoints) || !object->CreateMeshes(numTriangles)) {
        delete scene;
        return 0;
    }

    POINT3D *local = object->GetLocal3DList();
    int i = 0;
    for (LISTOBJECT<POINT3D> *node = points.GetHead(); node; node = node->next)
        local[i++] = node->data;

    MESH *meshes = object->GetMeshList();
    i = 0;
    for (LISTOBJECT<MESH> *node = triangles.GetHead(); node; node = node->next) {
        if (!FaceInRange(node->data, numPoints))
            continue;
        MESH &mesh = meshes[i++];
        mesh.a = node->data.a;
        mesh.b = node->data.b;
        mesh.c = node->data.c;
        mesh.flags = MESH_FLIPNORMAL | MESH_GOURAUD | MESH_TEXTURE;
        mesh.color = 255;
        mesh.texture = 0;
        mesh.texU0 = 255;
        mesh.texV0 = 0;
        mesh.texU1 = 0;
        mesh.texV1 = 255;
        mesh.texU2 = 255;
        mesh.texV2 = 255;
    }

    if (world) {
        delete world;
        world = nullptr;
    }
    SetWorld(scene);
    return 1;
}
