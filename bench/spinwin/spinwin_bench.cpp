// Whole frames of spinwin as OnTimer draws them (Clear, MoveObject, ShowView and the block
// transfer of the virtual screen into the window through the GDI driver), per sample model,
// client-area size and shade and surface method, on the headless Win32 subset; beside each
// model and size the same frame without the transfer, to show what the window costs. The
// names match bench_frame's ("Ours/..." there), whose frames of the same model and size are
// spinview's on the emulated PC: run both and compare the frame rates.

#include "mainframe.h"

#include "engine/engine.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "system/input.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace
{

const char *const MODELS[] = {"cube", "sphere", "torus", "teapot"};
// The zoom of bench_frame's sizes: spinview doubles it in 640 x 400.
struct Size {
    int width, height, zoom;
} const SIZES[] = {{320, 200, 200}, {640, 400, 400}};
const char *const SHADES[] = {"none", "flat", "gouraud"};
const char *const SURFACES[] = {"wire", "solid", "texture"};
const uint32_t SHADE_COMMANDS[] = {CMD_NO_SHADING, CMD_FLAT, CMD_GOURAUD};
const uint32_t SURFACE_COMMANDS[] = {CMD_WIREFRAME, CMD_SOLID, CMD_TEXTURE};
// Frames of one run: a whole turn about every axis at the speeds MakeFrame sets, the angles
// bench_frame's runs draw.
const int FRAMES = 360;

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The frames are drawn by the benchmark, not by the timer.
        if (message.message == WM_TIMER)
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ClearRemovedList();
    }
}

// spinwin's frame with a client area of the size, the model loaded and set turning by
// 2, 3 and 1 degrees a tick about X, Y and Z, as bench_frame's scene turns.
MAINFRAME *MakeFrame(const std::string &model, const Size &size, int shade, int surface)
{
    auto *frame = new MAINFRAME;
    frame->Create("3D Demo for Windows", CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr);
    // The view is the client area below the toolbar.
    RECT r{0, 0, size.width, size.height + BAR_HEIGHT};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE);
    SetWindowPos(frame->GetHandle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    Pump();
    if (!frame->LoadModel((model + ".asc").c_str()) || frame->GetVirtualScreen()->GetWidth() != size.width ||
        frame->GetVirtualScreen()->GetHeight() != size.height) {
        DestroyWindow(frame->GetHandle());
        Pump();
        return nullptr;
    }
    frame->GetEngine()->SetViewData(size.width / 2, size.height / 2, size.zoom);
    frame->OnCommand(SHADE_COMMANDS[shade]);
    frame->OnCommand(SURFACE_COMMANDS[surface]);
    for (uint32_t command :
         {CMD_X_FASTER, CMD_X_FASTER, CMD_Y_FASTER, CMD_Y_FASTER, CMD_Y_FASTER, CMD_Z_FASTER})
        frame->OnCommand(command);
    return frame;
}

void Finish(benchmark::State &state, MAINFRAME *frame, int64_t drawn)
{
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
    DestroyWindow(frame->GetHandle());
    Pump();
}

void Spinwin(benchmark::State &state, std::string model, Size size, int shade, int surface)
{
    MAINFRAME *frame = MakeFrame(model, size, shade, surface);
    if (!frame) {
        state.SkipWithError("cannot set up the frame (model, window size)");
        return;
    }
    int64_t drawn = 0;
    for (auto _ : state) {
        frame->OnTimer();
        drawn += frame->GetEngine()->numVisible;
    }
    Finish(state, frame, drawn);
}

// The same frame left in the virtual screen.
void EngineOnly(benchmark::State &state, std::string model, Size size, int shade, int surface)
{
    MAINFRAME *frame = MakeFrame(model, size, shade, surface);
    if (!frame) {
        state.SkipWithError("cannot set up the frame (model, window size)");
        return;
    }
    G3DENGINE *engine = frame->GetEngine();
    VSCREEN *screen = frame->GetVirtualScreen();
    const ROTATIONSPEED &speed = frame->GetRotationSpeed();
    int64_t drawn = 0;
    for (auto _ : state) {
        screen->Clear(128);
        engine->MoveObject(0, 0.0, 0.0, 0.0, speed.X, speed.Y, speed.Z);
        engine->ShowView(screen);
        drawn += engine->numVisible;
    }
    Finish(state, frame, drawn);
}

std::string Name(const std::string &who, const std::string &model, const Size &size,
                 const std::string &method)
{
    return who + "/" + model + "/" + std::to_string(size.width) + "x" + std::to_string(size.height) + "/" +
           method;
}

// Processor time per frame of each benchmark, for the table at the end: the median of
// repetitions when there are any.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.function_name; // without "/iterations:N"
            const double time = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[name] = time;
            else if (run.run_type == Run::RT_Iteration && !seconds.count(name))
                seconds[name] = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    setenv("WIN_VIDEO", "headless", 0);
    // Repeated runs take minutes: no watchdog unless the caller sets one.
    setenv("WIN_TIME_LIMIT", "0", 0);
    // The models, SHADE.TBL and texture.pcx lie in the data directory.
    if (chdir(GFX_ASSET_DIR) != 0) {
        std::fprintf(stderr, "bench_spinwin: no data directory %s\n", GFX_ASSET_DIR);
        return 1;
    }
    INPUT::InitApp();
    Grafix.SetDisplay(3);
    for (const Size &size : SIZES)
        for (const char *model : MODELS) {
            for (int surface = 0; surface < 3; surface++)
                for (int shade = 0; shade < 3; shade++)
                    benchmark::RegisterBenchmark(
                        Name("Spinwin", model, size, std::string(SURFACES[surface]) + "-" + SHADES[shade])
                            .c_str(),
                        Spinwin, std::string(model), size, shade, surface)
                        ->Iterations(FRAMES)
                        ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("EngineOnly", model, size, "texture-gouraud").c_str(),
                                         EngineOnly, std::string(model), size, 2, 2)
                ->Iterations(FRAMES)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nFrames per second of spinwin (processor time)\n");
    std::printf("%-8s %-9s %7s %7s %7s %7s %7s %7s %7s %7s %7s %9s\n", "model", "size", "w-none", "w-flat",
                "w-gour", "s-none", "s-flat", "s-gour", "t-none", "t-flat", "t-gour", "transfer");
    for (const Size &size : SIZES)
        for (const char *model : MODELS) {
            if (!reporter.seconds.count(Name("Spinwin", model, size, "texture-gouraud")))
                continue;
            std::printf("%-8s %4dx%-4d", model, size.width, size.height);
            for (int surface = 0; surface < 3; surface++)
                for (int shade = 0; shade < 3; shade++) {
                    auto t = reporter.seconds.find(
                        Name("Spinwin", model, size, std::string(SURFACES[surface]) + "-" + SHADES[shade]));
                    if (t == reporter.seconds.end() || t->second <= 0)
                        std::printf(" %7s", "-");
                    else
                        std::printf(" %7.0f", 1.0 / t->second);
                }
            // The share of a Gouraud-textured frame spent bringing it into the window.
            auto whole = reporter.seconds.find(Name("Spinwin", model, size, "texture-gouraud"));
            auto engine = reporter.seconds.find(Name("EngineOnly", model, size, "texture-gouraud"));
            if (whole != reporter.seconds.end() && engine != reporter.seconds.end() && whole->second > 0)
                std::printf(" %8.1f%%", 100.0 * (whole->second - engine->second) / whole->second);
            std::printf("\n");
        }
    DeInitWinHashTable();
    Grafix.DeInit();
    benchmark::Shutdown();
    return 0;
}
