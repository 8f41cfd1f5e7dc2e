// CreateDatabase: the one-object scene around a loaded model, with its light and texture.

#include "engine/engine.h"
#include "engine/importer.h"
#include "grafix/grafix.h"
#include "system/datafiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <vector>

namespace
{

bool CornerInRange(int32_t index, int numPoints)
{
    return index >= 0 && index < numPoints;
}

} // namespace

int G3DENGINE::LoadModel(const char *name, IMPORTEDMODEL *model)
{
    SetModelLoadReason("");
    // An ASC file goes through the engine's own loader, as it always has.
    if (!name || IsAscName(name)) {
        errno = 0;
        if (LoadASC(name, model))
            return 1;
        const int error = errno;
        struct stat st {
        };
        // A device (/dev/null, /dev/zero) opens, but is no model: say so rather than EINVAL.
        const bool special = name && stat(name, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        SetModelLoadReason(!name ? "no file name" : special ? "is not a regular file" : std::strerror(error));
        return 0;
    }
    std::string why;
    if (!ImportModel(name, IMPORTOPTIONS{}, model, &why)) {
        SetModelLoadReason(why);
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

    IMPORTEDMODEL model;
    if (!LoadModel(name, &model)) {
        delete scene;
        return 0;
    }

    // A face with a corner outside the points read would index past the point arrays.
    int numPoints = static_cast<int>(model.points.size());
    auto inRange = [&](size_t face) {
        return CornerInRange(model.corners[face], numPoints) && CornerInRange(model.corners[face + 1], numPoints) &&
               CornerInRange(model.corners[face + 2], numPoints);
    };
    int numTriangles = 0;
    for (size_t f = 0; f + 2 < model.corners.size(); f += 3)
        numTriangles += inRange(f);
    // Each of the model's arrays goes once it is copied, so that no more than one of them
    // is held beside the object's.
    if (!object->CreatePoints(numPoints)) {
        delete scene;
        return 0;
    }
    std::copy(model.points.begin(), model.points.end(), object->GetLocal3DList());
    std::vector<POINT3D>().swap(model.points);
    if (!object->CreateMeshes(numTriangles)) {
        delete scene;
        return 0;
    }

    MESH *meshes = object->GetMeshList();
    int i = 0;
    for (size_t f = 0; f + 2 < model.corners.size(); f += 3) {
        if (!inRange(f))
            continue;
        MESH &mesh = meshes[i++];
        mesh.a = model.corners[f];
        mesh.b = model.corners[f + 1];
        mesh.c = model.corners[f + 2];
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
    std::vector<int32_t>().swap(model.corners);

    if (world) {
        delete world;
        world = nullptr;
    }
    SetWorld(scene);
    return 1;
}
