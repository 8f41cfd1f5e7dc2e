// The VGA DAC: 256 colours of three 6-bit components behind four ports.
//   0x3C6 pixel mask   read/write; the monitor shows colour (pixel & mask)
//   0x3C7 read index   write: the entry the next data reads start at; read: 3 after a write
//                      index was set, 0 after a read index was set
//   0x3C8 write index  write: the entry the next data writes start at; read: that index
//   0x3C9 data         red, green, blue in turn; the index moves on after blue, 255 to 0

#include "platform/dos/machine.h"

#include <cstring>

namespace pc::detail
{

void DefaultPalette(uint8_t dac[256][3])
{
    // The sixteen text colours, sixteen greys, a 6 x 6 x 6 colour cube, black.
    static const uint8_t text[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    std::memset(dac, 0, 256 * 3);
    std::memcpy(dac, text, sizeof text);
    for (int i = 0; i < 16; ++i)
        dac[16 + i][0] = dac[16 + i][1] = dac[16 + i][2] = uint8_t(i * 63 / 15);
    for (int i = 0; i < 216; ++i) {
        dac[32 + i][0] = uint8_t(i / 36 * 63 / 5);
        dac[32 + i][1] = uint8_t(i / 6 % 6 * 63 / 5);
        dac[32 + i][2] = uint8_t(i % 6 * 63 / 5);
    }
}

void ResetDac()
{
    std::lock_guard lock(VideoMutex());
    VideoState &v = Video();
    DefaultPalette(v.dac);
    v.mask = 0xFF;
    v.writeIndex = v.readIndex = v.writeStep = v.readStep = 0;
    v.dacReading = false;
}

uint8_t DacIn(uint16_t port)
{
    std::lock_guard lock(VideoMutex());
    VideoState &v = Video();
    switch (port) {
    case 0x3C6:
        return v.mask;
    case 0x3C7:
        return v.dacReading ? 0x00 : 0x03;
    case 0x3C8:
        return v.writeIndex;
    case 0x3C9: {
        uint8_t value = v.dac[v.readIndex][v.readStep];
        if (++v.readStep == 3) {
            v.readStep = 0;
            ++v.readIndex;
        }
        return value;
    }
    default:
        return 0xFF;
    }
}

void DacOut(uint16_t port, uint8_t value)
{
    {
        std::lock_guard lock(VideoMutex());
        VideoState &v = Video();
        switch (port) {
        case 0x3C6:
            v.mask = value;
            break;
        case 0x3C7:
            v.readIndex = value;
            v.readStep = 0;
            v.dacReading = true;
            break;
        case 0x3C8:
            v.writeIndex = value;
            v.writeStep = 0;
            v.dacReading = false;
            break;
        case 0x3C9:
            v.latch[v.writeStep] = value & 0x3F;
            if (++v.writeStep == 3) {
                std::memcpy(v.dac[v.writeIndex], v.latch, 3);
                v.writeStep = 0;
                ++v.writeIndex;
            }
            break;
        default:
            break;
        }
    }
    OfferPicture();
}

} // namespace pc::detail
