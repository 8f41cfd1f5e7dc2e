// Full-screen blits and clears of the emulated screen beside memcpy and memset of the same
// bytes, in mode 13h and in the banked 640x400 mode. Compare the ratios within one run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "drivers/dos/screenblit.h"
#include "drivers/dos/vgadriver.h"
#include "graphics/image.h"
#include "platform/dos/pc.h"

namespace
{

constexpr int kPitch = 1024;

// The C library's own routines, called through pointers the compiler cannot see through:
// with a constant size of a few hundred bytes it would otherwise expand the call in place
// (as rep movs / rep stos), and the yardstick would no longer be the library's copy.
void *(*volatile libraryMemcpy)(void *, const void *, size_t) = std::memcpy;
void *(*volatile libraryMemset)(void *, int, size_t) = std::memset;

struct Screen {
    VSCREEN vscreen;
    Screen(int w, int h)
    {
        vscreen.Create(DISPLAY{0}, 8, w, h);
        for (int y = 0; y < h; ++y) {
            unsigned char *row = vscreen.SetOffset(0, y);
            for (int x = 0; x < w; ++x)
                row[x] = static_cast<unsigned char>(x ^ y);
        }
    }
};

void SetMode13()
{
    pc::Reset();
    pc::Regs regs{};
    regs.eax = 0x13;
    pc::Int386(0x10, regs, regs);
}

// 640x400 with 1024-byte scan lines, as the VESA driver sets it up.
VESADRIVER &Banked()
{
    static VESADRIVER *driver = [] {
        pc::Reset();
        auto *d = new VESADRIVER;
        if (!d->SetUp(2))
            std::abort();
        return d;
    }();
    return *driver;
}

void Mode13Memcpy(benchmark::State &state)
{
    SetMode13();
    Screen s(320, 200);
    for (auto _ : state) {
        std::memcpy(pc::Linear(pc::VIDEO_WINDOW), s.vscreen.GetBuffer(), 64000);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}

void Mode13Blit(benchmark::State &state)
{
    SetMode13();
    Screen s(320, 200);
    for (auto _ : state) {
        BlitMode13(s.vscreen.GetBuffer(), s.vscreen.GetRowInc(), 320, 200, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}

void Mode13Memset(benchmark::State &state)
{
    SetMode13();
    for (auto _ : state) {
        std::memset(pc::Linear(pc::VIDEO_WINDOW), 3, 64000);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}

void Mode13Clear(benchmark::State &state)
{
    SetMode13();
    VGADRIVER vga;
    vga.SetUp(1);
    for (auto _ : state) {
        vga.Clear(0, 3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}

// 256000 contiguous bytes between two host buffers.
struct Flat {
    std::vector<unsigned char> src, dst;
    Flat() : src(256000 + 4096, 1), dst(256000 + 4096, 0) {}
    // 64-byte aligned, destination 2 KiB further on within its page than the source.
    unsigned char *From() { return Align(src.data(), 0); }
    unsigned char *To() { return Align(dst.data(), 2048); }
    static unsigned char *Align(unsigned char *p, uintptr_t phase)
    {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return p + ((phase - a) & 4095);
    }
};

void FlatMemcpy(benchmark::State &state)
{
    Flat f;
    for (auto _ : state) {
        std::memcpy(f.To(), f.From(), 256000);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}

void FlatMemset(benchmark::State &state)
{
    Flat f;
    for (auto _ : state) {
        std::memset(f.To(), 3, 256000);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}

// The same 400 rows of 640 bytes straight into video memory, 1024 bytes apart: the copy
// without the window and its bank switches.
void BankedMemcpy(benchmark::State &state)
{
    Banked();
    Screen s(640, 400);
    for (auto _ : state) {
        const unsigned char *src = s.vscreen.GetBuffer();
        uint8_t *dst = pc::VideoMemory();
        auto copy = libraryMemcpy;
        for (int y = 0; y < 400; ++y, src += 640, dst += kPitch)
            copy(dst, src, 640);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}

void BankedBlit(benchmark::State &state)
{
    Banked();
    Screen s(640, 400);
    for (auto _ : state) {
        BlitBanked(s.vscreen.GetBuffer(), s.vscreen.GetRowInc(), 640, 400, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}

void BankedMemset(benchmark::State &state)
{
    Banked();
    for (auto _ : state) {
        uint8_t *dst = pc::VideoMemory();
        auto fill = libraryMemset;
        for (int y = 0; y < 400; ++y, dst += kPitch)
            fill(dst, 3, 640);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}

void BankedClear(benchmark::State &state)
{
    Banked();
    for (auto _ : state) {
        ClearBanked(3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}

} // namespace

BENCHMARK(Mode13Memcpy);
BENCHMARK(Mode13Blit);
BENCHMARK(Mode13Memset);
BENCHMARK(Mode13Clear);
BENCHMARK(FlatMemcpy);
BENCHMARK(FlatMemset);
BENCHMARK(BankedMemcpy);
BENCHMARK(BankedBlit);
BENCHMARK(BankedMemset);
BENCHMARK(BankedClear);

int main(int argc, char **argv)
{
    // No window and no frame limit: the screen routines are measured, not the display.
    setenv("PC_VIDEO", "headless", 0);
    setenv("PC_MAX_FRAMES", "0", 1);
    setenv("PC_PACE", "off", 1); // unpaced frames, whatever the caller set
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
