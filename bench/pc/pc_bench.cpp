// The emulated PC's costs as the library meets them per frame: a palette load through the
// DAC ports, a bank switch, a frame's end, one keyboard byte through IRQ 1, and memset of a
// bank as the yardstick.

#include "platform/dos/pc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void SetMode(uint32_t ax, uint32_t bx = 0)
{
    pc::Regs r{};
    r.eax = ax, r.ebx = bx;
    pc::Int386(0x10, r, r);
}

void PaletteLoad(benchmark::State &state)
{
    SetMode(0x13);
    for (auto _ : state) {
        pc::Out(0x3C6, 0xFF);
        pc::Out(0x3C8, 0);
        for (int i = 0; i < 768; ++i)
            pc::Out(0x3C9, uint8_t(i));
    }
}
BENCHMARK(PaletteLoad);

void BankSwitch(benchmark::State &state)
{
    SetMode(0x4F02, 0x100);
    uint32_t bank = 0;
    for (auto _ : state) {
        pc::Regs r{};
        r.eax = 0x4F05, r.edx = bank = (bank + 1) % 7;
        pc::Int386(0x10, r, r);
        benchmark::DoNotOptimize(r.eax);
    }
}
BENCHMARK(BankSwitch);

void FillBank(benchmark::State &state)
{
    SetMode(0x4F02, 0x100);
    for (auto _ : state) {
        std::memset(pc::Linear(pc::VIDEO_WINDOW), 7, 64 * 1024);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FillBank);

void FrameEnd(benchmark::State &state)
{
    SetMode(0x13);
    for (auto _ : state)
        pc::FrameDone();
}
BENCHMARK(FrameEnd);

void KeyboardByte(benchmark::State &state)
{
    std::vector<uint8_t> bytes{0x1E, 0x9E};
    for (auto _ : state) {
        pc::SendScanCodes(bytes);
        pc::WaitKeyboard();
        benchmark::DoNotOptimize(pc::Getch()); // the key the BIOS buffered
    }
}
BENCHMARK(KeyboardByte);

} // namespace

int main(int argc, char **argv)
{
    // No window and no frame limit: FrameEnd ends millions of frames.
    setenv("PC_VIDEO", "headless", 0);
    setenv("PC_MAX_FRAMES", "0", 1);
    setenv("PC_PACE", "off", 1); // unpaced frames, whatever the caller set
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
