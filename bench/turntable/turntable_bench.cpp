// gfxtool's turntable export, in frames per second: 60 frames of each sample model at 320x200
// and 640x480 (the zoom grows with the height, so the model takes the same share of the
// frame), drawn and written as GIF and as FLC. Draw/ is the drawing alone, GifWriter/ and
// FlcWriter/ the writers alone on frames drawn beforehand; bytes= is the file's size.

#include "turntable.h"

#include "imagefiles/flicwriter.h"
#include "imagefiles/gifanim.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char *const MODELS[] = {"cube", "sphere", "torus", "teapot"};
struct SIZE {
    int width, height;
} const SIZES[] = {{320, 200}, {640, 480}};
constexpr int FRAMES = 60;

struct SETUP {
    VIEWOPTIONS options;
    std::unique_ptr<VIEWSCENE> scene;
};

// The model's scene at the size, loaded once per benchmark; null when it cannot be.
std::unique_ptr<SETUP> Load(benchmark::State &state, const std::string &model, SIZE size)
{
    auto setup = std::make_unique<SETUP>();
    setup->options.width = size.width;
    setup->options.height = size.height;
    setup->options.zoom = size.height;
    setup->scene = std::make_unique<VIEWSCENE>();
    const std::string path = std::string(GFX_ASSET_DIR) + "/" + model + ".asc";
    if (setup->scene->Open("bench", path.c_str(), setup->options) != TOOL_OK ||
        setup->scene->GetNumTriangles() == 0) {
        state.SkipWithError(("cannot load " + path).c_str());
        return nullptr;
    }
    return setup;
}

void Export(benchmark::State &state, std::string model, SIZE size, TURNTABLEFILE kind)
{
    auto setup = Load(state, model, size);
    FILE *fp = std::tmpfile();
    if (!setup || !fp) {
        if (fp)
            std::fclose(fp);
        return;
    }
    TURNTABLE turn;
    turn.kind = kind;
    turn.frames = FRAMES;
    for (auto _ : state) {
        std::rewind(fp);
        if (!WriteTurntable(setup->scene.get(), setup->options, turn, fp, nullptr)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    std::fflush(fp);
    state.counters["bytes"] = static_cast<double>(std::ftell(fp));
    state.SetItemsProcessed(state.iterations() * FRAMES);
    std::fclose(fp);
}

void Draw(benchmark::State &state, std::string model, SIZE size)
{
    auto setup = Load(state, model, size);
    if (!setup)
        return;
    int frame = 0;
    for (auto _ : state) {
        setup->scene->Draw(0.0, 360.0 * frame / FRAMES, 0.0);
        frame = (frame + 1) % FRAMES;
        benchmark::DoNotOptimize(setup->scene->GetScreen()->GetBuffer());
    }
    state.SetItemsProcessed(state.iterations());
}

// The circle drawn once, for the writers.
std::vector<std::unique_ptr<IMAGE>> Circle(SETUP *setup)
{
    std::vector<std::unique_ptr<IMAGE>> frames;
    for (int k = 0; k < FRAMES; k++) {
        setup->scene->Draw(0.0, 360.0 * k / FRAMES, 0.0);
        VSCREEN *screen = setup->scene->GetScreen();
        auto image = std::make_unique<IMAGE>();
        image->Create(8, screen->GetWidth(), screen->GetHeight());
        for (int y = 0; y < screen->GetHeight(); y++)
            std::copy_n(screen->SetOffset(0, y), screen->GetWidth(), image->SetOffset(0, y));
        frames.push_back(std::move(image));
    }
    return frames;
}

void Writer(benchmark::State &state, std::string model, SIZE size, TURNTABLEFILE kind)
{
    auto setup = Load(state, model, size);
    FILE *fp = std::tmpfile();
    if (!setup || !fp) {
        if (fp)
            std::fclose(fp);
        return;
    }
    auto frames = Circle(setup.get());
    RGBPALETTE *palette = setup->scene->GetPalette();
    for (auto _ : state) {
        std::rewind(fp);
        int ok;
        if (kind == TURN_GIF) {
            GIFANIMWRITER gif(fp);
            ok = gif.Begin(size.width, size.height, palette, 0);
            for (auto &f : frames)
                ok = ok && gif.AddFrame(f.get(), 4);
            ok = gif.End() && ok;
        } else {
            FLICWRITER flic(fp);
            ok = flic.Begin(FLIC_FLC, size.width, size.height, 40);
            for (auto &f : frames)
                ok = ok && flic.AddFrame(f.get(), palette);
            ok = flic.End() && ok;
        }
        if (!ok) {
            state.SkipWithError("the writer failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
    std::fclose(fp);
}

int Register()
{
    for (const char *model : MODELS)
        for (SIZE size : SIZES) {
            const std::string tail =
                std::string(model) + "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
            benchmark::RegisterBenchmark(("Export/gif/" + tail).c_str(), Export, model, size, TURN_GIF)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Export/flc/" + tail).c_str(), Export, model, size, TURN_FLC)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Draw/" + tail).c_str(), Draw, model, size)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("GifWriter/" + tail).c_str(), Writer, model, size, TURN_GIF)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("FlcWriter/" + tail).c_str(), Writer, model, size, TURN_FLC)
                ->Unit(benchmark::kMillisecond);
        }
    return 0;
}

const int registered = Register();

} // namespace

BENCHMARK_MAIN();
