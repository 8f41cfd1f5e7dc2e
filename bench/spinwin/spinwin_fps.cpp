// spinwin's frame rate without Google Benchmark, for a build that lacks it (the Windows build
// under Wine): frames drawn as OnTimer draws them, in a shown window, for the states of
// bench_spinwin, with the frames per second of wall time and the share spent bringing each
// frame into the window.
//   spinwin_fps [FRAMES]
#include "spinwin_frames.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{

double Seconds(MAINFRAME *frame, int frames, bool transfer)
{
    G3DENGINE *engine = frame->GetEngine();
    VSCREEN *screen = frame->GetVirtualScreen();
    const ROTATIONSPEED &speed = frame->GetRotationSpeed();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) {
        if (transfer) {
            frame->OnTimer();
        } else {
            screen->Clear(128);
            engine->MoveObject(0, 0.0, 0.0, 0.0, speed.X, speed.Y, speed.Z);
            engine->ShowView(screen);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : FRAMES;
    // The models, SHADE.TBL and texture.pcx lie in the data directory.
    if (chdir(GFX_ASSET_DIR) != 0) {
        std::fprintf(stderr, "spinwin_fps: no data directory %s\n", GFX_ASSET_DIR);
        return 1;
    }
    INPUT::InitApp();
    Grafix.SetDisplay(3);
    std::printf("%-40s %9s %9s %9s\n", "frame", "fps", "engine", "transfer");
    for (const Size &size : SIZES)
        for (const char *model : MODELS)
            for (int surface = 0; surface < 3; surface += 2) {
                // Each from the same start: a frame window of its own.
                double seconds[2];
                for (int transfer = 0; transfer < 2; transfer++) {
                    MAINFRAME *frame = MakeFrame(model, size, 2, surface);
                    if (!frame) {
                        std::printf("%s: cannot set up the frame\n", model);
                        return 1;
                    }
                    seconds[transfer] = Seconds(frame, frames, transfer == 1);
                    DestroyWindow(frame->GetHandle());
                    Pump();
                }
                std::printf("%-40s %9.0f %9.0f %8.1f%%\n",
                            Name("Spinwin", model, size, std::string(SURFACES[surface]) + "-gouraud").c_str(),
                            frames / seconds[1], frames / seconds[0],
                            100.0 * (seconds[1] - seconds[0]) / seconds[1]);
                std::fflush(stdout);
            }
    return 0;
}
