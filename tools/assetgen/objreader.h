#pragma once
// Reading a Wavefront OBJ file into a TriMesh: the "v" points and the "f" polygons (cut into
// fans of triangles); texture coordinates, normals, groups and materials are skipped.

#include "trimesh.h"

#include <istream>
#include <string>

// 1 on success; 0 with a message naming the line in error.
int ReadObj(std::istream &in, TriMesh *mesh, std::string *error);
