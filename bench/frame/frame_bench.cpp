// Whole frames of the viewer beside the same scene drawn by Allegro 4, per sample model and
// screen size: Clear, MoveObject, ShowView and DisplayVScreen on the headless emulated PC
// in every shade and surface method, against Allegro's matrices, z-normal culling, depth
// sort and lit affine texture mapping into a memory bitmap. The table at the end gives the
// ratios of the frame rates. Beside the sample models: generated tori of 65,000 to 1,000,000
// triangles, written as model files once per run (into BENCH_FRAME_MODELS when that names a
// folder, where they are kept, else into a temporary folder removed at the end).

#include "allegro_scene.h"
#include "shapes.h"
#include "trimesh.h"

#include "engine/engine.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "render/shadetable.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char *const MODELS[] = {"cube", "sphere", "torus", "teapot", "torus65k", "torus250k", "torus1m"};
// The large models: the sample torus's shape, finely divided (2 x ring x tube triangles).
struct LargeModel {
    const char *name;
    int ringSteps, tubeSteps;
} const LARGE_MODELS[] = {{"torus65k", 260, 125}, {"torus250k", 500, 250}, {"torus1m", 1000, 500}};
// Where the large models' files are written (set in main).
std::string largeModelDir;
struct Size {
    int mode, width, height, zoom;
} const SIZES[] = {{1, 320, 200, 200}, {2, 640, 400, 400}};
const char *const SHADES[] = {"none", "flat", "gouraud"};
const char *const SURFACES[] = {"wire", "solid", "texture"};

// Degrees per frame, as a few presses of X, Y and Z would set them.
const double SPEED_X = 2.0, SPEED_Y = 3.0, SPEED_Z = 1.0;
// Frames of one run: a whole turn about every axis, so that each run of either side, and
// each repetition, draws the same angles from the start.
const int FRAMES = 360;

std::string Asset(const std::string &name)
{
    return std::string(GFX_ASSET_DIR) + "/" + name;
}

// The file of a large model, written on first use with the demo texture beside it; empty
// when it cannot be written.
std::string LargeModelFile(const LargeModel &large)
{
    namespace fs = std::filesystem;
    std::string file = largeModelDir + "/" + large.name + ".asc";
    std::error_code error;
    if (fs::exists(file, error))
        return file;
    fs::copy_file(Asset("texture.pcx"), largeModelDir + "/texture.pcx", fs::copy_options::overwrite_existing,
                  error);
    TriMesh mesh = MakeTorus(105.0, 45.0, large.ringSteps, large.tubeSteps);
    if (!WriteAsc(mesh, "Torus", file.c_str())) {
        std::fprintf(stderr, "bench_frame: cannot write %s\n", file.c_str());
        return "";
    }
    return file;
}

std::string ModelFile(const std::string &model)
{
    for (const LargeModel &large : LARGE_MODELS)
        if (model == large.name)
            return LargeModelFile(large);
    return Asset(model + ".asc");
}

// The display of the size, set once for all benchmarks of that size.
bool UseDisplay(const Size &size)
{
    static int current = 0;
    if (current != size.mode) {
        if (!Grafix.SetDisplay(size.mode))
            return false;
        RGBPALETTE grey;
        grey.SetGrayScale();
        Grafix.SetPalette(1, &grey);
        current = size.mode;
    }
    return Grafix.GetWidth(1) == size.width && Grafix.GetHeight(1) == size.height;
}

bool IsLarge(const std::string &model)
{
    for (const LargeModel &large : LARGE_MODELS)
        if (model == large.name)
            return true;
    return false;
}

// Frames of a run and the turn per frame: a whole turn about every axis either way, the
// large models in a tenth of the frames.
int FramesOf(const std::string &model)
{
    return IsLarge(model) ? FRAMES / 10 : FRAMES;
}
double StepOf(const std::string &model)
{
    return IsLarge(model) ? 10.0 : 1.0;
}

// The scene of one model, loaded once for all benchmarks of the model in a row (a large
// model takes seconds to read), turned back to its starting angles for each run.
G3DENGINE *Loaded(const std::string &model)
{
    static std::string name;
    static std::unique_ptr<G3DENGINE> engine;
    if (name != model || !engine) {
        engine.reset();
        name.clear();
        auto fresh = std::make_unique<G3DENGINE>();
        if (!fresh->CreateDatabase(ModelFile(model).c_str(), 0.0, 0.0, 500.0))
            return nullptr;
        engine = std::move(fresh);
        name = model;
    }
    G3DOBJECT *object = engine->world->GetObjectList()[0];
    object->SetAngle(0, 0, 0);
    object->Move(0, 0, 0, 0, 0, 0);
    return engine.get();
}

void Ours(benchmark::State &state, std::string model, Size size, int shade, int surface)
{
    SHADETABLE table;
    VSCREEN screen;
    G3DENGINE *engine = nullptr;
    if (!UseDisplay(size) || !table.LoadTable(Asset("SHADE.TBL").c_str()) || !(engine = Loaded(model)) ||
        !screen.Create(1, 8, size.width, size.height)) {
        state.SkipWithError("cannot set up the scene (display, SHADE.TBL, model)");
        return;
    }
    engine->SetViewData(size.width / 2, size.height / 2, size.zoom);
    engine->SetCamera(0, 0, 0, 0, 0, 0);
    engine->SetShadeTable(&table);
    engine->SetShadeMethod(shade);
    engine->SetSurfaceMethod(surface);
    const double step = StepOf(model);
    int64_t drawn = 0;
    for (auto _ : state) {
        screen.Clear(128);
        engine->MoveObject(0, 0.0, 0.0, 0.0, SPEED_X * step, SPEED_Y * step, SPEED_Z * step);
        engine->ShowView(&screen);
        Grafix.DisplayVScreen(&screen, 0, 0, size.width, size.height, 0, 0);
        drawn += engine->numVisible;
    }
    engine->SetShadeTable(nullptr);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}

void Allegro(benchmark::State &state, std::string model, Size size)
{
    // The same geometry and texels, read through the viewer's own loader.
    G3DENGINE *engine = Loaded(model);
    if (!engine) {
        state.SkipWithError("cannot load the model");
        return;
    }
    G3DOBJECT *object = engine->world->GetObjectList()[0];
    IMAGE *texture = engine->world->GetTextureList()[0];
    std::vector<unsigned char> texels(256 * 256, 200);
    if (texture->GetBuffer() && texture->GetWidth() == 256 && texture->GetHeight() >= 256)
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                texels[y * 256 + x] = texture->GetBuffer()[y * texture->GetBytesPerRow() + x];
    PeerModel peer;
    for (int i = 0; i < object->numPoints; i++) {
        const POINT3D &p = object->GetLocal3DList()[i];
        peer.points.insert(peer.points.end(), {float(p.x), float(p.y), float(p.z)});
    }
    for (int i = 0; i < object->GetNumMeshes(); i++) {
        const MESH &m = object->GetMeshList()[i];
        peer.triangles.insert(peer.triangles.end(), {m.a, m.b, m.c});
    }
    AllegroScene scene(peer, texels.data(), size.width, size.height, size.zoom, 500.0);
    const double step = StepOf(model);
    double ax = 0, ay = 0, az = 0;
    int64_t drawn = 0;
    for (auto _ : state) {
        ax += SPEED_X * step;
        ay += SPEED_Y * step;
        az += SPEED_Z * step;
        drawn += scene.Frame(ax, ay, az);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}

// Collects the frame times (processor time, which other work on a shared machine disturbs
// less than wall time) to print the ratios after the usual report: the median of
// repeated runs when there are repetitions, else the one run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.function_name; // without "/iterations:N"
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration && !seconds.count(name))
                seconds[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

std::string Name(const std::string &who, const std::string &model, const Size &size,
                 const std::string &method)
{
    return who + "/" + model + "/" + std::to_string(size.width) + "x" + std::to_string(size.height) +
           (method.empty() ? "" : "/" + method);
}

} // namespace

int main(int argc, char **argv)
{
    // The emulated PC without a window, and without the frame limit of scripted runs.
    setenv("PC_VIDEO", "headless", 1);
    setenv("PC_MAX_FRAMES", "0", 1);
    setenv("PC_PACE", "off", 1); // unpaced frames, whatever the caller set
    const char *keep = std::getenv("BENCH_FRAME_MODELS");
    std::string dir = keep && *keep ? keep : "";
    if (dir.empty()) {
        char pattern[] = "/tmp/bench_frame_XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("bench_frame: cannot make a temporary folder");
            return 1;
        }
        dir = pattern;
    } else {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
    }
    largeModelDir = dir;
    for (const Size &size : SIZES)
        for (const char *model : MODELS) {
            for (int surface = 0; surface < 3; surface++)
                for (int shade = 0; shade < 3; shade++)
                    benchmark::RegisterBenchmark(
                        Name("Ours", model, size, std::string(SURFACES[surface]) + "-" + SHADES[shade])
                            .c_str(),
                        Ours, std::string(model), size, shade, surface)
                        ->Iterations(FramesOf(model))
                        ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(Name("Allegro", model, size, "texture-lit").c_str(), Allegro,
                                         std::string(model), size)
                ->Iterations(FramesOf(model))
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Grafix.ResetDisplay();

    std::printf("\nFrame rate of ours / Allegro's lit texture mapping (above 1: faster)\n");
    std::printf("%-10s %-9s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "model", "size", "w-none", "w-flat",
                "w-gour", "s-none", "s-flat", "s-gour", "t-none", "t-flat", "t-gour");
    for (const Size &size : SIZES)
        for (const char *model : MODELS) {
            auto peer = reporter.seconds.find(Name("Allegro", model, size, "texture-lit"));
            if (peer == reporter.seconds.end())
                continue;
            std::printf("%-10s %4dx%-4d", model, size.width, size.height);
            for (int surface = 0; surface < 3; surface++)
                for (int shade = 0; shade < 3; shade++) {
                    auto ours = reporter.seconds.find(
                        Name("Ours", model, size, std::string(SURFACES[surface]) + "-" + SHADES[shade]));
                    if (ours == reporter.seconds.end())
                        std::printf(" %7s", "-");
                    else
                        std::printf(" %7.2f", peer->second / ours->second);
                }
            std::printf("\n");
        }

    std::printf("\nProcessor time per triangle of the large models, ns (ours, then Allegro's)\n");
    std::printf("%-10s %-9s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "model", "size", "w-none", "w-flat",
                "w-gour", "s-none", "s-flat", "s-gour", "t-none", "t-flat", "t-gour", "Allegro");
    for (const Size &size : SIZES)
        for (const LargeModel &large : LARGE_MODELS) {
            auto peer = reporter.seconds.find(Name("Allegro", large.name, size, "texture-lit"));
            if (peer == reporter.seconds.end())
                continue;
            // The times are in the benchmarks' unit, milliseconds.
            const double perTriangle = 1e6 / (2.0 * large.ringSteps * large.tubeSteps);
            std::printf("%-10s %4dx%-4d", large.name, size.width, size.height);
            for (int surface = 0; surface < 3; surface++)
                for (int shade = 0; shade < 3; shade++) {
                    auto ours = reporter.seconds.find(
                        Name("Ours", large.name, size, std::string(SURFACES[surface]) + "-" + SHADES[shade]));
                    if (ours == reporter.seconds.end())
                        std::printf(" %7s", "-");
                    else
                        std::printf(" %7.1f", ours->second * perTriangle);
                }
            std::printf(" %7.1f\n", peer->second * perTriangle);
        }
    benchmark::Shutdown();
    if (!(keep && *keep))
        std::filesystem::remove_all(dir);
    return 0;
}
