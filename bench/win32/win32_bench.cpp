// The copies of a frame that the Windows viewer makes: an 8-bit DIB section shown in a window
// (BitBlt through the window's palette) and a top-down image stretched onto it (StretchDIBits),
// beside memcpy of the same bytes. Run headless: WIN_VIDEO=headless ./bench_win32
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/win32.h"

namespace
{

constexpr int kW = 640, kH = 480;

struct Setup {
    HWND w = nullptr;
    HDC dc = nullptr, mem = nullptr;
    HBITMAP dib = nullptr;
    void *bits = nullptr;
    std::vector<uint8_t> info;
    Setup()
    {
        setenv("WIN_VIDEO", "headless", 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "bench";
        RegisterClassA(&wc);
        RECT r{0, 0, kW, kH};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        w = CreateWindowExA(0, "bench", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        dc = GetDC(w);
        std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
        auto *pal = reinterpret_cast<LOGPALETTE *>(lp.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = 256;
        for (int i = 0; i < 256; i++)
            pal->palPalEntry[i] = PALETTEENTRY{(BYTE)i, (BYTE)i, (BYTE)i, 0};
        SelectPalette(dc, CreatePalette(pal), TRUE);
        RealizePalette(dc);
        info.assign(sizeof(BITMAPINFOHEADER) + 512, 0);
        auto *h = reinterpret_cast<BITMAPINFOHEADER *>(info.data());
        *h = BITMAPINFOHEADER{40, kW, kH, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
        auto *idx = reinterpret_cast<uint16_t *>(info.data() + 40);
        for (int i = 0; i < 256; i++)
            idx[i] = (uint16_t)i;
        dib = CreateDIBSection(dc, (BITMAPINFO *)info.data(), DIB_PAL_COLORS, &bits, nullptr, 0);
        memset(bits, 77, (size_t)kW * kH);
        mem = CreateCompatibleDC(dc);
        SelectObject(mem, dib);
    }
};

Setup &S()
{
    static Setup s;
    return s;
}

void BM_BitBltDibSectionToWindow(benchmark::State &state)
{
    Setup &s = S();
    for (auto _ : state)
        benchmark::DoNotOptimize(BitBlt(s.dc, 0, 0, kW, kH, s.mem, 0, 0, SRCCOPY));
    state.SetBytesProcessed((int64_t)state.iterations() * kW * kH);
}
BENCHMARK(BM_BitBltDibSectionToWindow);

void BM_StretchDIBitsOneToOne(benchmark::State &state)
{
    Setup &s = S();
    auto *h = reinterpret_cast<BITMAPINFOHEADER *>(s.info.data());
    h->biHeight = -kH;
    std::vector<uint8_t> px((size_t)kW * kH, 99);
    for (auto _ : state)
        benchmark::DoNotOptimize(StretchDIBits(s.dc, 0, 0, kW, kH, 0, 0, kW, kH, px.data(),
                                               (BITMAPINFO *)s.info.data(), DIB_PAL_COLORS, SRCCOPY));
    h->biHeight = kH;
    state.SetBytesProcessed((int64_t)state.iterations() * kW * kH);
}
BENCHMARK(BM_StretchDIBitsOneToOne);

void BM_MemcpyFrame32(benchmark::State &state)
{
    std::vector<uint32_t> a((size_t)kW * kH + 512), b((size_t)kW * kH + 512);
    for (auto _ : state) {
        memcpy(b.data() + 512, a.data(), (size_t)kW * kH * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kW * kH);
}
BENCHMARK(BM_MemcpyFrame32);

} // namespace

BENCHMARK_MAIN();
