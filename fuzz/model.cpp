// The model importer (Assimp): the first byte picks the file's extension (the last one no
// reader claims, so that the content chooses the reader), the rest is its content; whatever
// it holds is imported or refused with a reason, and an imported model's corners all name
// its points.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/importer.h"
#include "fuzz/inputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const EXTENSIONS[] = {"obj", "stl", "ply", "gltf", "glb", "3ds", "dae", "off", "txt"};
    if (size < 1)
        return 0;
    const std::string input = inputfile::TempName("model", "in.") +
                              EXTENSIONS[data[0] % (sizeof EXTENSIONS / sizeof EXTENSIONS[0])];
    if (!inputfile::Write(input, data + 1, size - 1))
        return 0;
    IMPORTEDMODEL model;
    std::string why;
    if (ImportModel(input.c_str(), IMPORTOPTIONS{}, &model, &why)) {
        for (int32_t corner : model.corners)
            if (corner < 0 || size_t(corner) >= model.points.size())
                std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    std::remove(input.c_str());
    return 0;
}
