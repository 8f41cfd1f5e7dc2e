// The smallest spinning model in a Windows-flavour window: a frame window whose timer turns
// the model by three degrees about its vertical axis and draws it through the 3D engine into
// a virtual screen, which GDI shows in the window. Its menu (Spin: Stop, Go on, Exit) comes
// from the resource script minispin.rc, compiled into the program by win32_resources().
//   minispin MODEL.asc   (texture.pcx and SHADE.TBL are found beside the model)

#include "engine/engine.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "gui/frame.h"
#include "render/shadetable.h"
#include "system/datafiles.h"
#include "system/input.h"

#include <cstdio>

namespace
{

enum { CMD_STOP = 101, CMD_GO_ON = 102, CMD_EXIT = 103 };

class SPINFRAME : public GUIFRAME
{
public:
    // The virtual screen keeps the client window's own device context for its whole life.
    SPINFRAME() { AddClassStyle(CS_OWNDC); }

    int Load(const char *model)
    {
        char path[512];
        FindDataFile("SHADE.TBL", model, path, sizeof path);
        table.LoadTable(path);
        engine.SetShadeTable(&table);
        return engine.CreateDatabase(model, 0.0, 0.0, 500.0);
    }

    int OnCreate() override
    {
        if (menu.Load("MINISPIN"))
            SetMenu(&menu);
        palette.SetGrayScale();
        SetTimer(40);
        return 0;
    }

    int OnCommand(uint32_t command) override
    {
        switch (command) {
        case CMD_STOP:
            KillTimer();
            break;
        case CMD_GO_ON:
            SetTimer(40);
            break;
        case CMD_EXIT:
            CloseWindow();
            break;
        }
        return 0;
    }

    // A view the size of the client area, centred in it.
    int OnSize(int width, int height) override
    {
        HDC dc = GetDisplay(GetClient());
        Grafix.SetPalette(reinterpret_cast<DISPLAY>(dc), &palette);
        screen.Create(reinterpret_cast<DISPLAY>(dc), 8, width, height);
        engine.SetViewData(width / 2, height / 2, 200);
        engine.SetCamera(0, 0, 0, 0, 0, 0);
        ReleaseDisplay(GetClient(), dc);
        return 0;
    }

    int OnTimer() override
    {
        screen.Clear(128);
        engine.MoveObject(0, 0.0, 0.0, 0.0, 0.0, 3.0, 0.0);
        engine.ShowView(&screen);
        return OnPaint(nullptr);
    }

    int OnPaint(HDC) override
    {
        Grafix.DisplayVScreen(&screen, 0, 0, screen.GetWidth(), screen.GetHeight(), 0, 0);
        return 0;
    }

private:
    GUIMENU menu;
    VSCREEN screen;
    RGBPALETTE palette;
    SHADETABLE table;
    G3DENGINE engine;
};

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    if (!*commandLine) {
        std::fprintf(stderr, "usage: minispin MODEL.asc\n");
        return 2;
    }
    AppInstance = instance;
    INPUT::InitApp();
    SPINFRAME *frame = new SPINFRAME;
    if (!frame->Load(commandLine)) {
        std::fprintf(stderr, "minispin: cannot load the model '%s'\n", commandLine);
        delete frame;
        return 1;
    }
    frame->Create("minispin", CW_USEDEFAULT, 0, 336, 240, nullptr);
    // The window registry deletes the frame when the loop is over.
    GUIAPP app;
    app.Run(3, frame);
    return 0;
}
