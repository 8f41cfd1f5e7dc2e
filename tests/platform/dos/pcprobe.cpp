// A small program on the emulated PC that the tests run as a separate process:
//   pcprobe frames   mode 13h, one frame per loop until Esc; prints the keys down at each frame
//   pcprobe forever  mode 13h, frames without end
//   pcprobe getch    two console reads, printed
//   pcprobe window   four coloured bands in mode 13h; prints every byte the keyboard sends,
//                    "ready" once the picture is up, and ends at the release of Esc (or after
//                    three minutes without it)

#include "platform/dos/pc.h"
#include "system/dos/scancodes.h"
#include "system/input.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace
{

void SetMode(uint8_t mode)
{
    pc::Regs r{};
    r.eax = mode;
    pc::Int386(0x10, r, r);
}

void SetColour(int index, uint8_t r, uint8_t g, uint8_t b)
{
    pc::Out(0x3C8, uint8_t(index));
    pc::Out(0x3C9, r), pc::Out(0x3C9, g), pc::Out(0x3C9, b);
}

int Frames()
{
    SetMode(0x13);
    Input.Init();
    uint8_t *screen = pc::Linear(pc::VIDEO_WINDOW);
    for (int frame = 0;; ++frame) {
        std::printf("frame %d:", frame);
        for (int code = 0; code < INPUT::KEY_COUNT; ++code)
            if (Input.IsKeyDown(code))
                std::printf(" %02x", code);
        std::printf("\n");
        if (Input.IsKeyDown(KEY_ESC))
            break;
        // Each frame: a band per key down over a background of the frame number.
        std::memset(screen, frame & 0xFF, 320 * 200);
        for (int code = 0; code < INPUT::KEY_COUNT; ++code)
            if (Input.IsKeyDown(code))
                std::memset(screen + code * 320, code, 320);
        pc::FrameDone();
    }
    Input.DeInit();
    SetMode(0x03);
    return 0;
}

int Forever()
{
    SetMode(0x13);
    for (;;)
        pc::FrameDone();
}

int Getch()
{
    int first = pc::Getch();
    int second = pc::Getch();
    std::printf("%d %d\n", first, second);
    return 0;
}

std::atomic<uint32_t> received[256];
std::atomic<int> count{0};

void Recorder()
{
    int n = count.load();
    if (n < 256) {
        received[n] = pc::In(0x60);
        count = n + 1;
    }
    uint8_t control = pc::In(0x61);
    pc::Out(0x61, control | 0x80);
    pc::Out(0x61, control);
    pc::Out(0x20, 0x20);
}

int Window()
{
    SetMode(0x13);
    SetColour(1, 63, 0, 0);
    SetColour(2, 0, 63, 0);
    SetColour(3, 0, 0, 63);
    SetColour(4, 63, 63, 63);
    uint8_t *screen = pc::Linear(pc::VIDEO_WINDOW);
    for (int band = 0; band < 4; ++band)
        std::memset(screen + band * 50 * 320, band + 1, 50 * 320);

    pc::Regs r{};
    pc::SegRegs s = pc::CurrentSegments();
    pc::FarPtr recorder = pc::CodePointer(&Recorder);
    r.eax = 0x2509;
    r.edx = recorder.offset;
    s.ds = recorder.selector;
    pc::Int386x(0x21, r, r, s);

    auto start = std::chrono::steady_clock::now();
    int printed = 0;
    for (int frame = 0; std::chrono::steady_clock::now() - start < std::chrono::minutes(3); ++frame) {
        pc::FrameDone();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (frame == 20)
            std::printf("ready\n");
        for (int n = count.load(); printed < n; ++printed) {
            uint32_t byte = received[printed].load();
            std::printf("key %02x\n", byte);
            if (byte == (KEY_ESC | KEY_BREAK)) {
                std::fflush(stdout);
                SetMode(0x03);
                return 0;
            }
        }
        std::fflush(stdout);
    }
    std::printf("no Esc\n");
    return 4;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "frames")
        return Frames();
    if (mode == "forever")
        return Forever();
    if (mode == "getch")
        return Getch();
    if (mode == "window")
        return Window();
    std::fprintf(stderr, "usage: pcprobe frames|forever|getch|window\n");
    return 2;
}
