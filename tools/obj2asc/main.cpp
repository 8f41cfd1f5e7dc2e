// obj2asc: converts a model (Wavefront OBJ, STL, PLY, glTF, GLB, 3DS, Collada and the other
// formats the importer reads) into a 3D Studio ASCII scene of one object.
//   obj2asc [-n NAME] [-s SIZE] [-r] IN OUT.asc
//     -n NAME   the object's name (default: the input's file name without extension)
//     -s SIZE   centre the model and scale its largest side to SIZE units
//     -r        reverse every face (for files whose faces wind the other way)

#include "engine/importer.h"
#include "objreader.h"
#include "system/version.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>

namespace
{

const char USAGE[] = "usage: obj2asc [-n NAME] [-s SIZE] [-r] MODEL OUT.asc\n"
                     "  MODEL: Wavefront OBJ, STL, PLY, glTF or GLB, 3DS, Collada and the other formats\n"
                     "  the importer reads; every mesh is merged into the one object\n";

const char DESCRIPTION[] = "\nConverts a model into a 3D Studio ASCII file of one object.\n"
                           "  -n NAME   the object's name (default: the input's name without extension)\n"
                           "  -s SIZE   centre the model and scale its largest side to SIZE units\n"
                           "  -r        reverse every face\n";

int Usage()
{
    std::fputs(USAGE, stderr);
    return 2;
}

std::string BaseName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

int main(int argc, char **argv)
{
    std::string name;
    double size = 0.0;
    bool reverse = false;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion("obj2asc");
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return PrintProgramText(USAGE) | PrintProgramText(DESCRIPTION);
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
            char *end = nullptr;
            size = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(size > 0.0)) {
                std::fprintf(stderr, "obj2asc: the size must be a positive number\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "-r") == 0) {
            reverse = true;
        } else {
            return Usage();
        }
    }
    if (argc - i != 2)
        return Usage();
    const char *inName = argv[i], *outName = argv[i + 1];

    TriMesh mesh;
    std::string error;
    // OBJ files through the tool's own reader, which the sample models were made with; the
    // other formats through the library's importer.
    const char *dot = std::strrchr(inName, '.');
    if (dot && strcasecmp(dot, ".obj") == 0) {
        std::ifstream in(inName, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "obj2asc: cannot open %s: %s\n", inName, std::strerror(errno));
            return 1;
        }
        if (!ReadObj(in, &mesh, &error)) {
            std::fprintf(stderr, "obj2asc: %s: %s\n", inName, error.c_str());
            return 1;
        }
    } else {
        IMPORTEDMODEL model;
        if (!ImportModel(inName, IMPORTOPTIONS{}, &model, &error)) {
            std::fprintf(stderr, "obj2asc: %s: %s\n", inName, error.c_str());
            return 1;
        }
        for (const POINT3D &p : model.points)
            mesh.AddPoint({p.x, p.y, p.z});
        for (size_t k = 0; k + 2 < model.corners.size(); k += 3)
            mesh.AddFace(model.corners[k], model.corners[k + 1], model.corners[k + 2]);
    }
    if (mesh.faces.empty()) {
        std::fprintf(stderr, "obj2asc: %s holds no faces\n", inName);
        return 1;
    }
    if (reverse)
        mesh.Reverse();
    if (size > 0.0)
        mesh.Normalise(size);
    if (name.empty())
        name = BaseName(inName);
    // The ASC form quotes the name; a quote inside it would end it early.
    for (char &c : name)
        if (c == '"')
            c = '\'';
    errno = 0;
    if (!WriteAsc(mesh, name, outName)) {
        std::fprintf(stderr, "obj2asc: cannot write %s: %s\n", outName,
                     errno ? std::strerror(errno) : "write failed");
        return 1;
    }
    std::printf("%s: %zu points, %zu faces\n", outName, mesh.points.size(), mesh.faces.size());
    return 0;
}
