// Whole frames of spinwin as OnTimer draws them (Clear, MoveObject, ShowView and the block
// transfer of the virtual screen into the window through the GDI driver), per sample model,
// client-area size and shade and surface method, on the headless Win32 subset; beside each
// model and size the same frame without the transfer, to show what the window costs. The
// names match bench_frame's ("Ours/..." there), whose frames of the same model and size are
// spinview's on the emulated PC: run both and compare the frame rates.

#include "spinwin_frames.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace
{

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
