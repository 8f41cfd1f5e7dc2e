// The copy and fill paths of GRAFIX side by side with memcpy and memset over the same bytes.
// Compare the ratios within one run; absolute times on a shared machine mean little.

#include <benchmark/benchmark.h>

#include <cstring>

#include "grafix/grafix.h"

namespace
{

struct Pictures {
    IMAGE src, dst;
    Pictures(int w, int h)
    {
        src.Create(8, w, h);
        dst.Create(8, w, h);
        src.Clear(3);
        dst.Clear(0);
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
    Pictures p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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

} // namespace

#define SCREENS Args({320, 200})->Args({640, 480})
BENCHMARK(Memcpy)->SCREENS;
BENCHMARK(CopyImage)->SCREENS;
BENCHMARK(CopyImageTransparent)->SCREENS;
BENCHMARK(ScaleImageOneToOne)->SCREENS;
BENCHMARK(ScaleImageDouble)->SCREENS;
BENCHMARK(Memset)->SCREENS;
BENCHMARK(FillRect)->SCREENS;
BENCHMARK(DrawLines)->SCREENS;
BENCHMARK(FillEllipse)->SCREENS;
