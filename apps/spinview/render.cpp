// The render phase: from the model file and the options to the frame-rate report.

#include "spinview.h"

#include "engine/engine.h"
#include "engine/modelcheck.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "platform/dos/pc.h"
#include "render/shadetable.h"
#include "system/datafiles.h"
#include "system/dos/scancodes.h"
#include "system/input.h"
#include "system/timer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{

// The C library's unbuffered console read of one key.
int getch()
{
    std::fflush(stdout);
    return pc::Getch();
}

int Triangles(const G3DENGINE &engine)
{
    G3DWORLD *world = engine.world;
    return world && world->GetNumObjects() > 0 ? world->GetObjectList()[0]->GetNumMeshes() : 0;
}

} // namespace

int RunRenderPhase()
{
    VirtualScreen = new VSCREEN;
    RGBPALETTE *palette = new RGBPALETTE;
    SHADETABLE *shadeTable = new SHADETABLE;
    Grafix.fillColor = 1;
    G3DENGINE engine;

    // A file without triangles would open an empty screen: it is refused like one that
    // cannot be opened, and either way a line on stderr says why.
    if (!engine.CreateDatabase(ObjectFileName, 0.0, 0.0, ObjectDistance) || Triangles(engine) == 0) {
        Grafix.ResetDisplay();
        std::printf("Can not initialize with %s.\n", ObjectFileName);
        std::fflush(stdout);
        char reason[256];
        if (!ObjectFileName[0])
            std::fprintf(stderr, "spinview: no model file was named\n");
        else if (!CheckModelFile(ObjectFileName, reason, sizeof reason))
            std::fprintf(stderr, "spinview: %s: %s\n", ObjectFileName, reason);
        delete VirtualScreen;
        VirtualScreen = nullptr;
        delete palette;
        delete shadeTable;
        std::fflush(stdout);
        std::exit(-1);
    }

    std::printf("\nPress any key to continue and ESC to terminate...\n");
    getch();

    Grafix.SetDisplay(DisplayMode);
    palette->SetGrayScale();
    Grafix.SetPalette(1, palette);
    // The bare name in the current directory first, then beside the model, then the
    // installed data; a table that is nowhere leaves the shading unlit, as before.
    char tablePath[512];
    FindDataFile("SHADE.TBL", ObjectFileName, tablePath, sizeof tablePath);
    shadeTable->LoadTable(tablePath);
    VirtualScreen->Create(1, 8, Grafix.GetWidth(1), Grafix.GetHeight(1));

    int64_t zoom = int64_t(ZoomFactor) * ZoomScale;
    ZoomFactor = zoom > INT32_MAX ? INT32_MAX : zoom < INT32_MIN ? INT32_MIN : static_cast<int32_t>(zoom);
    const int width = VirtualScreen->GetWidth(), height = VirtualScreen->GetHeight();
    engine.SetViewData(width / 2, height / 2, ZoomFactor);
    engine.SetCamera(0, 0, 0, 0, 0, 0);
    engine.SetShadeTable(shadeTable);

    Input.Init();
    MYTIMER timer;
    int frames = 0;
    RotationSpeed = {0.0, 0.0, 0.0};
    timer.StartTimer();
    while (!Input.IsKeyDown(KEY_ESC)) {
        frames++;
        VirtualScreen->Clear(128);
        engine.MoveObject(0, 0.0, 0.0, 0.0, RotationSpeed.X, RotationSpeed.Y, RotationSpeed.Z);
        HandleInput(&engine);
        engine.ShowView(VirtualScreen);
        Grafix.DisplayVScreen(VirtualScreen, 0, 0, width, height, 0, 0);
    }
    timer.EndTimer();
    Input.DeInit();
    Grafix.ResetDisplay();

    std::printf("It displayed %5.2f frames per second.\n", timer.GetFrameRate(frames));
    getch();

    delete VirtualScreen;
    VirtualScreen = nullptr;
    delete palette;
    delete shadeTable;
    return 0;
}
