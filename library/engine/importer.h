#pragma once
// The importer of model files in the formats people have (Wavefront OBJ, STL, PLY, glTF 2.0
// and GLB, binary 3DS, Collada and the others Assimp reads): the scene becomes the engine's
// one object, triangulated, every mesh merged into it with its node's placement, faces
// wound as the file has them (outwards for files that say so). An ASC file is not taken
// here: it goes through the engine's own loader.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene.h"

struct IMPORTOPTIONS {
    // Above 0: the model is centred on the origin and its largest side scaled to this.
    double size = 0.0;
    // Reverses every face, for files whose faces wind the other way.
    bool reverse = false;
};

struct IMPORTEDMODEL {
    std::vector<POINT3D> points;
    std::vector<int32_t> corners; // three a triangle
    int objects = 0;              // the meshes of the file that held triangles
    POINT3D low{0, 0, 0}, high{0, 0, 0};

    int GetNumTriangles() const { return static_cast<int>(corners.size() / 3); }
};

// 1 on success; 0 with the importer's reason in *why (a file of no model format, a damaged
// file, one without triangles).
int ImportModel(const char *name, const IMPORTOPTIONS &options, IMPORTEDMODEL *model, std::string *why);

// 1 when a file of this name goes through the engine's own ASC loader: the extension .asc
// in any case, or none at all.
int IsAscName(const char *name);

// Why the last model load on this thread failed ("" when nothing more is known).
const char *ModelLoadReason();
void SetModelLoadReason(const std::string &reason);
