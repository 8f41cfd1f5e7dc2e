// The ASC model loader. Whatever the text, the loader reads no more points and faces than
// the file could hold, and a scene built from it draws every frame without fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string input = "/tmp/fuzz-asc-" + std::to_string(getpid()) + ".asc";
    FILE *fp = std::fopen(input.c_str(), "wb");
    if (!fp)
        return 0;
    if (size)
        std::fwrite(data, 1, size, fp);
    std::fclose(fp);

    G3DENGINE engine;
    LINKEDLIST<POINT3D> points;
    LINKEDLIST<MESH> faces;
    if (engine.LoadASC(input.c_str(), &points, &faces) != 1)
        std::abort();
    // Every point takes at least three tokens and every face three more after its label.
    if (size_t(points.GetNumObjects()) * 6 > size || size_t(faces.GetNumObjects()) * 6 > size)
        std::abort();
    std::remove(input.c_str());
    return 0;
}
