#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drivers/dos/dpmi.h"
#include "drivers/dos/vgadriver.h"
#include "grafix/grafix.h"
#include "tests/library/drivers/dos/screen_fixture.h"

namespace
{

class TestVESA : public VESADRIVER
{
public:
    using VESADRIVER::pixelAddress;
    using VESADRIVER::rowBytes;
};

constexpr int kPitch = 1024;
constexpr unsigned char kBackground = 0xEE;

class VESADriver : public EmulatedScreen
{
protected:
    // Sets a VESA mode and paints all of video memory with the background.
    void Start(int mode)
    {
        ASSERT_EQ(vesa.SetUp(mode), 1);
        std::memset(Video(), kBackground, pc::VIDEO_MEMORY_SIZE);
    }

    // Video-memory bytes of the first height scan lines that differ from the background, all
    // of them colour unless colour is -1.
    static std::vector<std::pair<int, int>> Drawn(int height, int colour = -1)
    {
        std::vector<std::pair<int, int>> drawn;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < kPitch; ++x) {
                unsigned char b = VideoRow(y)[x];
                if (b != kBackground) {
                    if (colour >= 0) {
                        EXPECT_EQ(b, colour) << x << "," << y;
                    }
                    drawn.push_back({x, y});
                }
            }
        return drawn;
    }

    // Largest block of conventional memory the DPMI host could give now, in paragraphs.
    static uint32_t LargestDosBlock()
    {
        pc::Regs regs{};
        regs.eax = 0x0100;
        regs.ebx = 0xFFFF;
        pc::Int386(0x31, regs, regs);
        EXPECT_NE(regs.cflag, 0u);
        return regs.ebx & 0xFFFF;
    }

    TestVESA vesa;
};

TEST_F(VESADriver, SetUpClearsTheVisibleScreen)
{
    // Garbage in video memory before the mode is set; only the visible part is cleared.
    ASSERT_EQ(vesa.DetectVESA(), 1);
    ASSERT_EQ(vesa.SetUp(2), 1);
    EXPECT_EQ(vesa.GetWidth(0), 640);
    EXPECT_EQ(vesa.GetHeight(0), 400);
    EXPECT_EQ(vesa.rowBytes, 1024);
    std::memset(Video(), kBackground, pc::VIDEO_MEMORY_SIZE);
    vesa.Clear(0, 0);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(VideoRow(y)[x], 0) << x << "," << y;
        for (int x = 640; x < kPitch; ++x)
            ASSERT_EQ(VideoRow(y)[x], kBackground) << "past the visible width at " << x << "," << y;
    }
    EXPECT_EQ(VideoRow(400)[0], kBackground);

    pc::Picture shown = pc::Screen();
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 400);
}

TEST_F(VESADriver, EveryModeShowsTheWholeVirtualScreen)
{
    for (int mode : {2, 3, 4}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(vesa.SetUp(mode), 1);
        const VIDEOMODE &m = VideoModeTable[mode];
        VSCREEN vscreen;
        ASSERT_EQ(vscreen.Create(DISPLAY{0}, 8, m.width, m.height), 1);
        FillPattern(vscreen);
        int frames = pc::Frames();
        vesa.BlitScreen(&vscreen, 0, 0, m.width, m.height, 0, 0, 0);
        EXPECT_TRUE(ScreenShows(vscreen));
        EXPECT_EQ(pc::Frames(), frames + 1);
    }
}

TEST_F(VESADriver, BlockRowsLandInTheirBanks)
{
    Start(2);
    IMAGE image;
    ASSERT_EQ(image.Create(8, 8, 4), 1);
    FillPattern(image);
    // Rows 62 to 65 straddle banks 0 and 1; row 399 is the last row of bank 6.
    vesa.BitBlit(&image, 0, 0, 8, 4, 0, 630, 62);
    vesa.BitBlit(&image, 2, 3, 5, 1, 0, 635, 399);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(VideoRow(62 + y)[630 + x], Pattern(x, y)) << x << "," << y;
    EXPECT_EQ(Video()[6 * 65536 + 15360 + 635], Pattern(2, 3));
    EXPECT_EQ(Video()[6 * 65536 + 15999], Pattern(6, 3));
    EXPECT_EQ(Drawn(400).size(), 8u * 4 + 5) << "stray bytes";

    // An unscaled block of another depth is not copied, and nothing is copied in text mode.
    IMAGE deep;
    ASSERT_EQ(deep.Create(16, 4, 4), 1);
    vesa.BitBlit(&deep, 0, 0, 4, 4, 0, 0, 0);
    vesa.Reset(); // the BIOS clears video memory when it sets the text mode
    std::memset(Video(), kBackground, pc::VIDEO_MEMORY_SIZE);
    vesa.BitBlit(&image, 0, 0, 8, 4, 0, 0, 0);
    EXPECT_EQ(Video()[0], kBackground);
}

TEST_F(VESADriver, ScaledBlockCrossesBanks)
{
    Start(2);
    IMAGE image;
    ASSERT_EQ(image.Create(8, 8, 8), 1);
    FillPattern(image);
    vesa.SetScaleFactor(2, 1, 2, 1);
    vesa.BitBlit(&image, 0, 0, 12, 10, 0, 100, 59);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(VideoRow(59 + j)[100 + i], Pattern(i / 2, j / 2)) << i << "," << j;
    EXPECT_EQ(Drawn(400).size(), 120u);
}

TEST_F(VESADriver, FilledRectangleOverABankBoundary)
{
    Start(2);
    vesa.FillRect(0, 10, 60, 20, 70, 0x1F3);
    auto drawn = Drawn(400, 0xF3);
    EXPECT_EQ(drawn.size(), 11u * 11);
    for (auto [x, y] : drawn) {
        EXPECT_GE(x, 10);
        EXPECT_LE(x, 20);
        EXPECT_GE(y, 60);
        EXPECT_LE(y, 70);
    }
    // The outline, too, is drawn with its lines over the boundary.
    std::memset(Video(), kBackground, pc::VIDEO_MEMORY_SIZE);
    vesa.DrawRect(0, 600, 50, 639, 399, 2);
    EXPECT_EQ(Drawn(400, 2).size(), 2u * 40 + 2u * 348);
    EXPECT_EQ(VideoRow(399)[639], 2);
    EXPECT_EQ(VideoRow(64)[600], 2);
}

TEST_F(VESADriver, PixelsAndRunsByBank)
{
    Start(2);
    vesa.DrawPixel(0, 639, 399, 5);
    EXPECT_EQ(Video()[6 * 65536 + 15999], 5);
    EXPECT_EQ(vesa.pixelAddress, 0xA0000u);
    vesa.DrawPixel(0, 640, 0, 5);
    vesa.DrawPixel(0, 0, 400, 5);
    vesa.DrawPixel(0, -1, 10, 5);
    EXPECT_EQ(Drawn(400, 5).size(), 1u);

    std::memset(Video(), kBackground, pc::VIDEO_MEMORY_SIZE);
    vesa.DrawHorizLine(0, 700, 630, 64, 6); // reversed and past the right edge
    vesa.DrawHorizLine(0, -3, 2, 399, 6);
    vesa.DrawHorizLine(0, 0, 10, 400, 6);
    vesa.DrawHorizLine(0, 0, 10, -1, 6);
    auto drawn = Drawn(401, 6);
    std::vector<std::pair<int, int>> expected;
    for (int x = 630; x < 640; ++x)
        expected.push_back({x, 64});
    for (int x = 0; x <= 2; ++x)
        expected.push_back({x, 399});
    EXPECT_EQ(drawn, expected);
}

TEST_F(VESADriver, LinesMatchTheImageLineWalk)
{
    // The banked line walk must set the same pixels as GRAFIX's line into an image.
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {0, 0, 639, 399},  {639, 0, 0, 399},   {5, 60, 5, 70},
        {600, 63, 10, 64}, {3, 127, 630, 130}, {320, 399, 0, 399},
    };
    VSCREEN reference;
    ASSERT_EQ(reference.Create(DISPLAY{0}, 8, 640, 400), 1);
    for (const Case &c : cases) {
        Start(2);
        vesa.DrawLine(0, c.x1, c.y1, c.x2, c.y2, 4);
        reference.Clear(kBackground);
        Grafix.color = 4;
        Grafix.DrawLine(&reference, c.x1, c.y1, c.x2, c.y2);
        std::vector<std::pair<int, int>> expected;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                if (reference.SetOffset(x, y)[0] == 4)
                    expected.push_back({x, y});
        EXPECT_EQ(Drawn(400, 4), expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(VESADriver, LargeEllipseNeedsWideErrorTerms)
{
    // At 800x600 the products of squared radii pass 32 bits.
    Start(4);
    const int cx = 400, cy = 300, a = 399, b = 299;
    vesa.DrawEllipse(0, cx, cy, a, b, 7);
    auto drawn = Drawn(600, 7);
    ASSERT_FALSE(drawn.empty());
    for (auto [x, y] : drawn) {
        double u = double(x - cx) / a, v = double(y - cy) / b;
        EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0, 0.01) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{cx - a, cy}, {cx + a, cy}, {cx, cy - b}, {cx, cy + b}})
        EXPECT_EQ(VideoRow(y)[x], 7) << x << "," << y;

    // Filled: every row of the ellipse is one run, symmetric about the centre.
    std::memset(Video(), kBackground, pc::VIDEO_MEMORY_SIZE);
    vesa.FillEllipse(0, cx, cy, a, b, 8);
    for (int y = cy - b; y <= cy + b; ++y) {
        int left = -1, right = -1, count = 0;
        for (int x = 0; x < 800; ++x)
            if (VideoRow(y)[x] == 8) {
                if (left < 0)
                    left = x;
                right = x;
                ++count;
            }
        ASSERT_GT(count, 0) << y;
        EXPECT_EQ(count, right - left + 1) << y;
        EXPECT_EQ(left + right, 2 * cx) << y;
    }
    EXPECT_EQ(VideoRow(cy)[cx - a], 8);
    EXPECT_EQ(VideoRow(cy - b - 1)[cx], kBackground);
}

TEST_F(VESADriver, ResetReturnsToTextMode)
{
    Start(3);
    vesa.Reset();
    EXPECT_EQ(vesa.GetWidth(0), 80);
    EXPECT_EQ(vesa.GetHeight(0), 25);
    EXPECT_EQ(vesa.rowBytes, 1024);
    EXPECT_EQ(pc::Screen().width, 0);
    std::memset(Video(), kBackground, pc::VIDEO_MEMORY_SIZE);
    vesa.Clear(0, 1);
    EXPECT_EQ(Video()[0], kBackground) << "cleared in text mode";
}

TEST_F(VESADriver, DetectionFailures)
{
    struct Case {
        pc::VbeFault fault;
        uint16_t function;
        const char *what;
    };
    const Case cases[] = {
        {pc::VbeFault::BadSignature, 0, "signature other than VESA"},
        {pc::VbeFault::Refuse, 0x4F00, "AH = 1"},
        {pc::VbeFault::Absent, 0, "no VBE"},
    };
    for (const Case &c : cases) {
        pc::Reset();
        pc::SetVbeFault(c.fault, c.function);
        EXPECT_EQ(vesa.DetectVESA(), 0) << c.what;
        EXPECT_EQ(vesa.SetUp(2), 0) << c.what;
        EXPECT_EQ(pc::Screen().width, 0) << c.what << ": the mode was set";
    }
}

TEST_F(VESADriver, SetUpStopsAtTheFirstRefusal)
{
    struct Case {
        uint16_t function;
        int screenWidth; // what the monitor shows afterwards
    };
    const Case cases[] = {{0x4F02, 0}, {0x4F05, 640}, {0x4F06, 640}};
    for (const Case &c : cases) {
        pc::Reset();
        pc::SetVbeFault(pc::VbeFault::Refuse, c.function);
        TestVESA fresh;
        EXPECT_EQ(fresh.SetUp(2), 0) << std::hex << c.function;
        EXPECT_EQ(fresh.GetWidth(0), 0) << std::hex << c.function;
        EXPECT_EQ(pc::Screen().width, c.screenWidth) << std::hex << c.function;
    }
    EXPECT_EQ(vesa.SetUp(9), 0) << "a mode outside the table";
}

TEST_F(VESADriver, RepeatedDetectionKeepsConventionalMemory)
{
    uint32_t before = LargestDosBlock();
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(vesa.DetectVESA(), 1) << i;
    EXPECT_EQ(LargestDosBlock(), before);
}

} // namespace
