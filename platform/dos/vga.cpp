// The VGA adapter and the video BIOS (int 10h): text mode 03h and mode 13h, the input status
// register with its vertical retrace, and the picture the monitor shows.

#include "platform/dos/machine.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace pc::detail
{
namespace
{

// Bit 3 of the status register is set for the first part of each refresh period
// (REFRESH_NS, RETRACE_NS).

// Bytes of the BIOS data area that the mode set keeps up to date.
constexpr uint32_t BDA_MODE = 0x449, BDA_COLUMNS = 0x44A;
constexpr uint32_t TEXT_BUFFER = 0xB8000;

bool lastRetrace = true; // as the program read it last; guarded by VideoMutex

} // namespace

VideoState &Video()
{
    static VideoState *state = new VideoState;
    return *state;
}

std::recursive_mutex &VideoMutex()
{
    static std::recursive_mutex *mutex = new std::recursive_mutex;
    return *mutex;
}

void SetMode(int mode, int width, int height, bool clear)
{
    std::lock_guard lock(VideoMutex());
    VideoState &v = Video();
    if (v.width > 0)
        CaptureOnLeave();
    v.mode = mode;
    v.width = width;
    v.height = height;
    v.pitch = uint32_t(width);
    MapBank(0);
    v.bank.store(0, std::memory_order_relaxed);
    ResetDac();
    if (clear)
        std::memset(VideoMemory(), 0, VIDEO_MEMORY_SIZE);
    uint8_t *text = Linear(TEXT_BUFFER);
    if (width == 0 && clear)
        for (int i = 0; i < 80 * 25; ++i)
            text[2 * i] = ' ', text[2 * i + 1] = 0x07;
    *Linear(BDA_MODE) = uint8_t(mode < 0x100 ? mode : 0x62);
    *Linear(BDA_COLUMNS) = uint8_t(width == 0 ? 80 : width / 8);
    NotifyMode(width, height);
}

void VideoBios(BiosRegs &r)
{
    uint8_t ah = (r.eax >> 8) & 0xFF, al = r.eax & 0xFF;
    switch (ah) {
    case 0x00: // set mode AL; bit 7 keeps video memory
        if ((al & 0x7F) == 0x03)
            SetMode(0x03, 0, 0, !(al & 0x80));
        else if ((al & 0x7F) == 0x13)
            SetMode(0x13, 320, 200, !(al & 0x80));
        break;
    case 0x0F: { // get mode: AL mode, AH columns, BH page
        std::lock_guard lock(VideoMutex());
        r.eax = (r.eax & 0xFFFF0000u) | uint32_t(*Linear(BDA_COLUMNS)) << 8 | *Linear(BDA_MODE);
        r.ebx &= 0xFFFF00FFu;
        break;
    }
    case 0x4F:
        Vbe(r);
        break;
    default:
        break;
    }
    OfferPicture();
}

Picture CaptureLocked()
{
    const VideoState &v = Video();
    Picture p;
    p.width = v.width;
    p.height = v.height;
    p.index.resize(size_t(v.width) * size_t(v.height));
    const uint8_t *vram = VideoMemory();
    for (int y = 0; y < v.height; ++y) {
        size_t row = size_t(y) * v.pitch;
        for (int x = 0; x < v.width; ++x) {
            size_t at = row + size_t(x);
            p.index[size_t(y) * v.width + x] = at < VIDEO_MEMORY_SIZE ? vram[at] & v.mask : 0;
        }
    }
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            p.palette[i][c] = Dac8(v.dac[i][c]);
    return p;
}

uint8_t StatusIn()
{
    using namespace std::chrono;
    int64_t phase = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() % REFRESH_NS;
    bool retrace = phase < RETRACE_NS;
    bool edge;
    {
        std::lock_guard lock(VideoMutex());
        edge = retrace && !lastRetrace;
        lastRetrace = retrace;
    }
    if (edge && !InInterrupt())
        OnRetrace();
    OfferPicture();
    // A wait polls this port; let a far-off retrace come without burning the processor.
    if (!retrace && REFRESH_NS - phase > 1500000)
        std::this_thread::sleep_for(milliseconds(1));
    return retrace ? 0x09 : 0x00;
}

void ResetVideo()
{
    std::lock_guard lock(VideoMutex());
    VideoState &v = Video();
    v.width = 0; // power-on: no picture to keep
    SetMode(0x03, 0, 0, true);
    lastRetrace = true;
    ResetVbe();
}

} // namespace pc::detail

namespace pc
{

Picture Screen()
{
    detail::EnsureBooted();
    std::lock_guard lock(detail::VideoMutex());
    return detail::CaptureLocked();
}

} // namespace pc
