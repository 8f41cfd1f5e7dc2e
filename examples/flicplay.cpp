// Plays a FLI or FLC animation once in a Windows-flavour window, one frame per timer
// message at the animation's own speed, and closes the window after the last frame.
//   flicplay ANIMATION

#include "grafix/grafix.h"
#include "gui/frame.h"
#include "imagefiles/flic.h"
#include "system/input.h"

#include <cstdio>

namespace
{

class PLAYER : public GUIFRAME
{
public:
    PLAYER() { AddClassStyle(CS_OWNDC); }

    int Load(const char *name) { return flic.Load(name); }
    int GetWidth() const { return flic.GetWidth(); }
    int GetHeight() const { return flic.GetHeight(); }

    int OnCreate() override
    {
        // The speed is in milliseconds for FLC files (1/70 s for FLI, near enough here).
        int speed = flic.GetDefaultSpeed();
        SetTimer(speed > 0 ? speed : 40);
        return 0;
    }

    // The animation's picture belongs to the client window's device context.
    int OnSize(int, int) override
    {
        HDC dc = GetDisplay(GetClient());
        flic.SetDisplay(reinterpret_cast<DISPLAY>(dc));
        ReleaseDisplay(GetClient(), dc);
        return 0;
    }

    int OnTimer() override
    {
        if (flic.GetFrame() >= flic.GetNumFrames()) {
            KillTimer();
            CloseWindow();
            return 0;
        }
        Rect all{0, 0, flic.GetWidth() - 1, flic.GetHeight() - 1};
        Grafix.PlayFLIC(&flic, all, 0, 0, 0, 0, PLAY_STEP, nullptr);
        return 0;
    }

private:
    FLICFILE flic;
};

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    if (!*commandLine) {
        std::fprintf(stderr, "usage: flicplay ANIMATION\n");
        return 2;
    }
    AppInstance = instance;
    INPUT::InitApp();
    PLAYER *player = new PLAYER;
    if (!player->Load(commandLine)) {
        std::fprintf(stderr, "flicplay: cannot load the animation '%s'\n", commandLine);
        delete player;
        return 1;
    }
    player->Create("flicplay", CW_USEDEFAULT, 0, player->GetWidth(), player->GetHeight(), nullptr);
    GUIAPP app;
    app.Run(3, player);
    return 0;
}
