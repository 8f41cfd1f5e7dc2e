// Showing a virtual screen in a window through the GDI driver, as the Windows viewer does
// once a frame, unscaled and enlarged twice, beside memcpy of the screen's bytes. Compare
// the ratios within one run. Runs headless: WIN_VIDEO=headless unless set otherwise.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <cstring>
#include <vector>

#include "drivers/win/gdidriver.h"
#include "grafix/grafix.h"
#include "graphics/image.h"
#include "graphics/palette.h"
#include "platform/win32/win32.h"

namespace
{

// A shown window of the given client size with its own device context, a grey palette
// realised in it and a virtual screen bound to it.
struct View {
    HWND window = nullptr;
    HDC dc = nullptr;
    VSCREEN screen;
    RGBPALETTE palette;

    View(int screenWidth, int screenHeight, int scale)
    {
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GDIBENCH";
        RegisterClassA(&wc);
        RECT r{0, 0, screenWidth * scale, screenHeight * scale};
        AdjustWindowRect(&r, WS_POPUP, FALSE);
        window = CreateWindowExA(0, "GDIBENCH", "", WS_POPUP | WS_VISIBLE, 0, 0, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        dc = GetDC(window);
        const DISPLAY display = reinterpret_cast<DISPLAY>(dc);
        palette.SetGrayScale();
        Grafix.SetDisplay(1);
        Grafix.SetScaleFactor(scale, 1, scale, 1);
        Grafix.SetPalette(display, &palette);
        if (!screen.Create(display, 8, screenWidth, screenHeight))
            std::abort();
        for (int y = 0; y < screenHeight; y++) {
            unsigned char *row = screen.SetOffset(0, y);
            for (int x = 0; x < screenWidth; x++)
                row[x] = static_cast<unsigned char>(x ^ y);
        }
    }
    ~View()
    {
        screen.Destroy();
        Grafix.DeInit();
        Grafix.SetScaleFactor(1, 1, 1, 1);
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
};

void ShowScreen(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    View view(width, height, static_cast<int>(state.range(2)));
    for (auto _ : state) {
        Grafix.DisplayVScreen(&view.screen, 0, 0, width, height, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height);
}
BENCHMARK(ShowScreen)
    ->ArgNames({"w", "h", "scale"})
    ->Args({320, 200, 1})
    ->Args({320, 200, 2})
    ->Args({640, 400, 1})
    ->Args({640, 400, 2});

// The screen's bytes, 64-byte aligned, the destination 2 KiB further on within its page than
// the source, away from 4K aliasing.
unsigned char *Align(std::vector<unsigned char> &buffer, uintptr_t phase)
{
    uintptr_t at = reinterpret_cast<uintptr_t>(buffer.data());
    return buffer.data() + ((phase - at) & 4095);
}

void Memcpy(benchmark::State &state)
{
    const size_t bytes = static_cast<size_t>(state.range(0) * state.range(1));
    std::vector<unsigned char> from(bytes + 4096, 1), to(bytes + 4096, 0);
    unsigned char *source = Align(from, 0), *target = Align(to, 2048);
    for (auto _ : state) {
        std::memcpy(target, source, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(Memcpy)->ArgNames({"w", "h"})->Args({320, 200})->Args({640, 400});

// The window's bytes: a memcpy of the 32-bit pixels the transfer writes, the yardstick of
// each ShowScreen of the same window size.
void Memcpy32(benchmark::State &state)
{
    const size_t bytes = static_cast<size_t>(state.range(0) * state.range(1)) * 4;
    std::vector<unsigned char> from(bytes + 4096, 1), to(bytes + 4096, 0);
    unsigned char *source = Align(from, 0), *target = Align(to, 2048);
    for (auto _ : state) {
        std::memcpy(target, source, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(Memcpy32)->ArgNames({"w", "h"})->Args({320, 200})->Args({640, 400})->Args({1280, 800});

// Processor time of each run by name, for the table at the end (medians of repetitions).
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
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    setenv("WIN_VIDEO", "headless", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nSpeed of the transfer / memcpy of the window's 32-bit bytes\n");
    const struct {
        int w, h, scale;
    } shown[] = {{320, 200, 1}, {640, 400, 1}, {320, 200, 2}, {640, 400, 2}};
    for (const auto &v : shown) {
        auto transfer = reporter.seconds.find("ShowScreen/w:" + std::to_string(v.w) + "/h:" + std::to_string(v.h) +
                                              "/scale:" + std::to_string(v.scale));
        auto copy = reporter.seconds.find("Memcpy32/w:" + std::to_string(v.w * v.scale) +
                                          "/h:" + std::to_string(v.h * v.scale));
        if (transfer != reporter.seconds.end() && copy != reporter.seconds.end() && transfer->second > 0)
            std::printf("%dx%d scale %d: %.2f\n", v.w, v.h, v.scale, copy->second / transfer->second);
    }
    benchmark::Shutdown();
    return 0;
}
