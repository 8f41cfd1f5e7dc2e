#include "engine/scene.h"

#include <cmath>
#include <new>

#include "graphics/image.h"

// A negative count is refused like an allocation that fails.
template <class T> static T *NewArray(int n)
{
    if (n < 0)
        return nullptr;
    return new (std::nothrow) T[n];
}

void G3DLIGHT::SetPosition(double x, double y, double z)
{
    position = {x, y, z};
}

void G3DLIGHT::SetDirection(double x, double y, double z)
{
    double length = std::sqrt(x * x + y * y + z * z);
    if (length != 0.0)
        direction = {x / length, y / length, z / length};
    else
        direction = {x, y, z};
}

G3DOBJECT::G3DOBJECT()
    : position{0, 0, 0}, angle{0, 0, 0}, numPoints(0), localPoints(nullptr), worldPoints(nullptr),
      cameraPoints(nullptr), normalSums(nullptr), normalCounts(nullptr), intensities(nullptr),
      screenPoints(nullptr), numMeshes(0), meshes(nullptr), lightSource(0), minZ(0.0), maxZ(0.0)
{
}

G3DOBJECT::~G3DOBJECT()
{
    FreePoints();
    delete[] meshes;
}

// Frees one array and allocates its replacement; false when the allocation failed.
template <class T> static bool Reallocate(T *&array, int n)
{
    delete[] array;
    array = NewArray<T>(n);
    return array != nullptr;
}

// A failed allocation leaves the object without any points (or triangles) rather than with
// a count that no longer matches its arrays.
int G3DOBJECT::CreatePoints(int n)
{
    if (!Reallocate(localPoints, n) || !Reallocate(worldPoints, n) || !Reallocate(cameraPoints, n) ||
        !Reallocate(normalSums, n) || !Reallocate(normalCounts, n) || !Reallocate(intensities, n) ||
        !Reallocate(screenPoints, n)) {
        FreePoints();
        return 0;
    }
    numPoints = n;
    return 1;
}

void G3DOBJECT::FreePoints()
{
    delete[] localPoints;
    delete[] worldPoints;
    delete[] cameraPoints;
    delete[] normalSums;
    delete[] normalCounts;
    delete[] intensities;
    delete[] screenPoints;
    localPoints = worldPoints = cameraPoints = normalSums = nullptr;
    normalCounts = nullptr;
    intensities = nullptr;
    screenPoints = nullptr;
    numPoints = 0;
}

int G3DOBJECT::CreateMeshes(int n)
{
    if (!Reallocate(meshes, n)) {
        numMeshes = 0;
        return 0;
    }
    for (int i = 0; i < n; i++)
        meshes[i].flags = 0;
    numMeshes = n;
    return 1;
}

void G3DOBJECT::SetPosition(double x, double y, double z)
{
    position = {x, y, z};
}

void G3DOBJECT::SetAngle(double x, double y, double z)
{
    angle = {x, y, z};
}

G3DCAMERA::G3DCAMERA()
{
    SetPosition(0, 0, 0);
    SetAngle(0, 0, 0);
}

void G3DCAMERA::SetPosition(double x, double y, double z)
{
    position = {x, y, z};
}

void G3DCAMERA::SetAngle(double x, double y, double z)
{
    angle = {x, y, z};
}

void G3DCAMERA::MovePosition(double dx, double dy, double dz)
{
    position.x += dx;
    position.y += dy;
    position.z += dz;
}

void G3DCAMERA::MoveAngle(double dx, double dy, double dz)
{
    angle.x += dx;
    angle.y += dy;
    angle.z += dz;
}

// Destroys the n members of an owned pointer array and the array itself.
template <class T> static void DestroyAll(T **&array, int32_t &count)
{
    if (array) {
        for (int i = 0; i < count; i++)
            delete array[i];
        delete[] array;
    }
    array = nullptr;
    count = 0;
}

// Replaces an owned pointer array by n new members. When any allocation fails the array is
// left empty, so that no caller meets a null member.
template <class T> static int CreateAll(T **&array, int32_t &count, int n)
{
    DestroyAll(array, count);
    array = NewArray<T *>(n);
    if (!array)
        return 0;
    for (int i = 0; i < n; i++) {
        array[i] = new (std::nothrow) T;
        if (!array[i]) {
            count = i;
            DestroyAll(array, count);
            return 0;
        }
    }
    count = n;
    return 1;
}

int G3DWORLD::CreateObjects(int n)
{
    return CreateAll(objects, numObjects, n);
}

int G3DWORLD::CreateLights(int n)
{
    return CreateAll(lights, numLights, n);
}

int G3DWORLD::CreateTextures(int n)
{
    return CreateAll(textures, numTextures, n);
}

G3DWORLD::~G3DWORLD()
{
    DestroyAll(objects, numObjects);
    DestroyAll(lights, numLights);
    DestroyAll(textures, numTextures);
}
