// The ASC model loader. Whatever the text, the loader reads no more points and faces than
// the file could hold, and the scene built from it draws a frame in every shade and surface
// method, near the eye and far, without fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "fuzz/inputfile.h"
#include "graphics/image.h"
#include "render/shadetable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string input = inputfile::TempName("asc", "in.asc");
    if (!inputfile::Write(input, data, size))
        return 0;

    G3DENGINE engine;
    {
        LINKEDLIST<POINT3D> points;
        LINKEDLIST<MESH> faces;
        if (engine.LoadASC(input.c_str(), &points, &faces) != 1)
            std::abort();
        // Every point takes at least three tokens and every face three more after its label.
        if (size_t(points.GetNumObjects()) * 6 > size || size_t(faces.GetNumObjects()) * 6 > size)
            std::abort();
    }
    if (engine.CreateDatabase(input.c_str(), 0.0, 0.0, 50.0) != 1)
        std::abort();
    static SHADETABLE *table = [] {
        SHADETABLE *t = new SHADETABLE;
        t->CreateTable(3, 2);
        for (int i = 0; i < 6 * 256; i++)
            t->GetTable()[i] = static_cast<unsigned char>(i * 7);
        return t;
    }();
    VSCREEN screen;
    screen.Create(1, 8, 64, 40);
    engine.SetViewData(32, 20, 60);
    engine.SetShadeTable(table);
    for (int method = 0; method < 9; method++) {
        engine.SetSurfaceMethod(method % 3);
        engine.SetShadeMethod(method / 3);
        engine.MoveObject(0, 0.0, 0.0, 0.0, 17.0, 29.0, 5.0);
        engine.MoveCamera(0.0, 0.0, method < 5 ? 30.0 : -40.0, 0.0, 0.0, 0.0);
        screen.Clear(128);
        engine.ShowView(&screen);
    }
    std::remove(input.c_str());
    return 0;
}
