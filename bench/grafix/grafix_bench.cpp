// The copy and fill paths of GRAFIX side by side with memcpy and memset over the same bytes,
// and its sprite copies (transparent and enlarged twice) beside Allegro 4's masked_blit and
// stretch_blit on the same pictures. Compare the ratios within one run (the table at the end);
// absolute times on a shared machine mean little.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "grafix/grafix.h"

#if HAVE_PEER
#include "allegro_sprites.h"
#endif

namespace
{

// Where a sprite's transparent pixels (colour 0) lie.
enum Holes { NO_HOLES, RANDOM_HOLES, BLOCK_HOLES };

// A source of colours 1 to 255 with holes as asked (half the pixels: one by one at random, or
// in blocks of 16 x 8), and a destination of another picture.
struct Pictures {
    IMAGE src, dst;
    Pictures(int w, int h, int holes = NO_HOLES)
    {
        src.Create(8, w, h);
        dst.Create(8, w, h);
        std::mt19937 random(7);
        for (int y = 0; y < h; y++) {
            unsigned char *s = src.SetOffset(0, y);
            unsigned char *d = dst.SetOffset(0, y);
            for (int x = 0; x < w; x++) {
                s[x] = static_cast<unsigned char>(1 + random() % 255);
                d[x] = static_cast<unsigned char>(x ^ y);
            }
        }
        std::mt19937 blocks(11);
        for (int by = 0; by < h; by += 8)
            for (int bx = 0; bx < w; bx += 16) {
                bool block = blocks() & 1;
                for (int y = by; y < by + 8 && y < h; y++)
                    for (int x = bx; x < bx + 16 && x < w; x++)
                        if ((holes == RANDOM_HOLES && (random() & 1)) || (holes == BLOCK_HOLES && block))
                            src.SetOffset(0, y)[x] = 0;
            }
    }
};

void Memcpy(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    size_t bytes = size_t(p.src.GetBytesPerRow()) * p.src.GetHeight();
    for (auto _ : state) {
        std::memcpy(p.dst.GetBuffer(), p.src.GetBuffer(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void CopyImage(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int w = p.src.GetWidth(), h = p.src.GetHeight();
    for (auto _ : state) {
        Grafix.CopyImage(&p.src, 0, 0, w, h, &p.dst, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}

void CopyImageTransparent(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)));
    p.src.SetTransparentColor(0);
    int w = p.src.GetWidth(), h = p.src.GetHeight();
    for (auto _ : state) {
        Grafix.CopyImage(&p.src, 0, 0, w, h, &p.dst, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}

void ScaleImageOneToOne(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int w = p.src.GetWidth(), h = p.src.GetHeight();
    for (auto _ : state) {
        Grafix.ScaleImage(&p.src, 0, 0, w, h, &p.dst, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}

// The top-left quarter of the source over the whole destination.
void ScaleImageDouble(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int w = p.src.GetWidth(), h = p.src.GetHeight();
    Grafix.SetScaleFactor(2, 1, 2, 1);
    for (auto _ : state) {
        Grafix.ScaleImage(&p.src, 0, 0, w / 2, h / 2, &p.dst, 0, 0);
        benchmark::ClobberMemory();
    }
    Grafix.SetScaleFactor(1, 1, 1, 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}

#if HAVE_PEER
void AllegroMaskedBlit(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
               static_cast<int>(state.range(2)));
    int w = p.src.GetWidth(), h = p.src.GetHeight();
    if (!PeerSpritesStart()) {
        state.SkipWithError("the peer does not start");
        return;
    }
    PeerPicture *src = PeerPictureCreate(w, h, p.src.GetBuffer(), p.src.GetBytesPerRow());
    PeerPicture *dst = PeerPictureCreate(w, h, p.dst.GetBuffer(), p.dst.GetBytesPerRow());
    for (auto _ : state) {
        PeerMaskedCopy(src, dst);
        benchmark::ClobberMemory();
    }
    PeerPictureDestroy(src);
    PeerPictureDestroy(dst);
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}

void AllegroStretchBlit(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int w = p.src.GetWidth(), h = p.src.GetHeight();
    if (!PeerSpritesStart()) {
        state.SkipWithError("the peer does not start");
        return;
    }
    PeerPicture *src = PeerPictureCreate(w / 2, h / 2, p.src.GetBuffer(), p.src.GetBytesPerRow());
    PeerPicture *dst = PeerPictureCreate(w, h, p.dst.GetBuffer(), p.dst.GetBytesPerRow());
    for (auto _ : state) {
        PeerStretchCopy(src, dst, w, h);
        benchmark::ClobberMemory();
    }
    PeerPictureDestroy(src);
    PeerPictureDestroy(dst);
    state.SetBytesProcessed(int64_t(state.iterations()) * w * h);
}
#endif

void Memset(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    size_t bytes = size_t(p.dst.GetBytesPerRow()) * p.dst.GetHeight();
    for (auto _ : state) {
        std::memset(p.dst.GetBuffer(), 5, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void FillRect(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Grafix.fillColor = 5;
    for (auto _ : state) {
        Grafix.FillRect(&p.dst, 0, 0, p.dst.GetWidth() - 1, p.dst.GetHeight() - 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * p.dst.GetWidth() * p.dst.GetHeight());
}

// Wireframe drawing: lines across the whole picture in every direction.
void DrawLines(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int w = p.dst.GetWidth(), h = p.dst.GetHeight();
    Grafix.color = 7;
    for (auto _ : state) {
        for (int x = 0; x < w; x += 16)
            Grafix.DrawLine(&p.dst, x, 0, w - 1 - x, h - 1);
        for (int y = 0; y < h; y += 16)
            Grafix.DrawLine(&p.dst, -10, y, w + 10, h - 1 - y);
        benchmark::ClobberMemory();
    }
}

void FillEllipse(benchmark::State &state)
{
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int w = p.dst.GetWidth(), h = p.dst.GetHeight();
    Grafix.fillColor = 5;
    for (auto _ : state) {
        Grafix.FillEllipse(&p.dst, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
        benchmark::ClobberMemory();
    }
}

// Processor time of each run by name, for the table at the end: the median of repetitions
// when there are any.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration && !seconds.count(name))
                seconds[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // peer time / our time, or 0 when either is missing.
    double Ratio(const std::string &peer, const std::string &ours) const
    {
        auto a = seconds.find(peer), b = seconds.find(ours);
        return a == seconds.end() || b == seconds.end() || b->second <= 0 ? 0 : a->second / b->second;
    }
    std::map<std::string, double> seconds;
};

} // namespace

#define SCREENS Args({320, 200})->Args({640, 480})
#define SPRITES                                                                                             \
    ArgsProduct({{320}, {200}, {NO_HOLES, RANDOM_HOLES, BLOCK_HOLES}})                                     \
        ->ArgsProduct({{640}, {480}, {NO_HOLES, RANDOM_HOLES, BLOCK_HOLES}})
BENCHMARK(Memcpy)->SCREENS;
BENCHMARK(CopyImage)->SCREENS;
BENCHMARK(CopyImageTransparent)->SPRITES;
BENCHMARK(ScaleImageOneToOne)->SCREENS;
BENCHMARK(ScaleImageDouble)->SCREENS;
#if HAVE_PEER
BENCHMARK(AllegroMaskedBlit)->SPRITES;
BENCHMARK(AllegroStretchBlit)->SCREENS;
#endif
BENCHMARK(Memset)->SCREENS;
BENCHMARK(FillRect)->SCREENS;
BENCHMARK(DrawLines)->SCREENS;
BENCHMARK(FillEllipse)->SCREENS;

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSpeed of ours / the other's (above 1: ours faster)\n");
    std::printf("%-9s %-26s %8s %8s %8s\n", "size", "copy", "no holes", "random", "blocks");
    for (const char *size : {"320/200", "640/480"}) {
        std::string z = size;
        std::printf("%-9s %-26s", size, "transparent / masked_blit");
        for (const char *holes : {"/0", "/1", "/2"})
            std::printf(" %8.2f", reporter.Ratio("AllegroMaskedBlit/" + z + holes, "CopyImageTransparent/" + z + holes));
        std::printf("\n%-9s %-26s %8.2f\n", size, "transparent / memcpy",
                    reporter.Ratio("Memcpy/" + z, "CopyImageTransparent/" + z + "/0"));
        std::printf("%-9s %-26s %8.2f\n", size, "2x scaled / stretch_blit",
                    reporter.Ratio("AllegroStretchBlit/" + z, "ScaleImageDouble/" + z));
        std::printf("%-9s %-26s %8.2f\n", size, "2x scaled / memcpy", reporter.Ratio("Memcpy/" + z, "ScaleImageDouble/" + z));
    }
    benchmark::Shutdown();
    return 0;
}
