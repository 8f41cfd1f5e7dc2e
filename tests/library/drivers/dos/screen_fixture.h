#pragma once
// Helpers of the driver and blit tests: a freshly reset emulated PC per test, and virtual
// screens with a recognisable pattern.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/image.h"
#include "platform/dos/pc.h"

class EmulatedScreen : public ::testing::Test
{
protected:
    void SetUp() override { pc::Reset(); }
    void TearDown() override { pc::Reset(); }

    static uint8_t *Window() { return pc::Linear(pc::VIDEO_WINDOW); }
    static uint8_t *Video() { return pc::VideoMemory(); }

    // A byte every pixel of which differs from its neighbours and from the rows around it.
    static unsigned char Pattern(int x, int y)
    {
        return static_cast<unsigned char>(x * 7 + y * 13 + (x >> 5) + 1);
    }

    static void FillPattern(IMAGE &image)
    {
        for (int y = 0; y < image.GetHeight(); ++y) {
            unsigned char *row = image.SetOffset(0, y);
            for (int x = 0; x < image.GetWidth(); ++x)
                row[x] = Pattern(x, y);
        }
    }

    // Video-memory row y of a mode whose scan lines are pitch bytes apart.
    static const uint8_t *VideoRow(int y, int pitch = 1024)
    {
        return Video() + static_cast<size_t>(y) * pitch;
    }
};

// The first pixel where the screen differs from the virtual screen, as a test message.
inline ::testing::AssertionResult ScreenShows(VSCREEN &vscreen)
{
    pc::Picture picture = pc::Screen();
    if (picture.width != vscreen.GetWidth() || picture.height != vscreen.GetHeight())
        return ::testing::AssertionFailure()
               << "screen is " << picture.width << "x" << picture.height << ", virtual screen "
               << vscreen.GetWidth() << "x" << vscreen.GetHeight();
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char *row = vscreen.SetOffset(0, y);
        for (int x = 0; x < picture.width; ++x) {
            int shown = picture.index[static_cast<size_t>(y) * picture.width + x];
            if (shown != row[x])
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y << "): screen " << shown
                       << ", virtual screen " << int(row[x]);
        }
    }
    return ::testing::AssertionSuccess();
}
