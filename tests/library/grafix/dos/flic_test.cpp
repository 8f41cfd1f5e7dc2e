#include "grafix/grafix.h"
#include "imagefiles/flic.h"
#include "platform/dos/pc.h"
#include "tests/support/flicwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// What the player showed: the value of the frame's pixels (frame i is all i + 1) at each call
// of the frame callback; the callback stops the loop after stopAfter calls when that is set.
std::vector<int> shown;
size_t stopAfter = 0;

int Record(FLICFILE *flic)
{
    shown.push_back(*flic->GetImage()->SetOffset(0, 0));
    return stopAfter && shown.size() >= stopAfter;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; i++)
        out.push_back(i);
    return out;
}

class Playing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pc::Reset();
        char pattern[] = "/tmp/gfx-flic-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        Open(flicwriter::Animation(10, 8, 6, 0));
        ASSERT_EQ(Grafix.SetDisplay(1), 1);
        shown.clear();
        stopAfter = 0;
    }
    void TearDown() override
    {
        Grafix.DeInit();
        fs::remove_all(dir);
        pc::Reset();
    }
    void Open(const std::string &bytes)
    {
        std::string path = (dir / "a.fli").string();
        flicwriter::Write(path, bytes);
        ASSERT_EQ(flic.Load(path.c_str()), 1);
        ASSERT_EQ(flic.SetDisplay(0), 1);
    }
    void Play(int first, int last, int flags)
    {
        Grafix.PlayFLIC(&flic, Rect{0, 0, 7, 5}, 0, 0, first, last, flags, Record);
    }

    fs::path dir;
    FLICFILE flic;
};

} // namespace

TEST_F(Playing, FrameSequences)
{
    struct Case {
        const char *what;
        int first, last, flags, repeat;
        size_t stop;
        std::vector<int> frames; // pixel values: frame number + 1
    } cases[] = {
        {"every frame once", 7, 2, PLAY_ALL, -1, 0, Range(1, 10)},
        {"every frame twice", 0, 0, PLAY_ALL | PLAY_LOOP, 2, 0,
         [] {
             std::vector<int> v = Range(1, 10), w = Range(1, 10);
             v.insert(v.end(), w.begin(), w.end());
             return v;
         }()},
        {"a stretch", 2, 5, 0, -1, 0, Range(3, 6)},
        {"last wraps into the file", 3, 25, 0, -1, 0, Range(4, 6)},
        {"a stretch looped three times", 4, 5, PLAY_LOOP, 3, 0, {5, 6, 5, 6, 5, 6}},
        {"looping without limit until the callback stops it", 8, 9, PLAY_LOOP, -1, 5, {9, 10, 9, 10, 9}},
        {"the callback stops a single run", 0, 9, 0, -1, 2, {1, 2}},
        {"first past the end plays nothing", 10, 12, 0, -1, 0, {}},
    };
    for (const Case &c : cases) {
        shown.clear();
        stopAfter = c.stop;
        flic.SetRepeatLimit(c.repeat);
        Play(c.first, c.last, c.flags);
        EXPECT_EQ(shown, c.frames) << c.what;
    }
}

TEST_F(Playing, StepAndRedrawShowOneFrame)
{
    flic.SetFrame(4);
    Grafix.PlayFLIC(&flic, Rect{0, 0, 7, 5}, 0, 0, 0, 0, PLAY_STEP, Record);
    EXPECT_EQ(flic.GetFrame(), 5);
    EXPECT_EQ(pc::Screen().index[0], 5);
    Grafix.PlayFLIC(&flic, Rect{0, 0, 7, 5}, 0, 0, 0, 0, PLAY_REDRAW, Record);
    EXPECT_EQ(flic.GetFrame(), 5);
    EXPECT_EQ(pc::Screen().index[0], 6);
    EXPECT_TRUE(shown.empty()) << "the callback belongs to the playing loop";
}

TEST_F(Playing, FramesReachTheScreenWithTheirColours)
{
    Grafix.PlayFLIC(&flic, Rect{2, 1, 5, 4}, 100, 50, 0, 2, 0, nullptr);
    pc::Picture screen = pc::Screen();
    auto at = [&](int x, int y) { return screen.index[size_t(y) * screen.width + x]; };
    EXPECT_EQ(at(100, 50), 3);
    EXPECT_EQ(at(103, 53), 3);
    EXPECT_EQ(at(104, 50), 0);
    EXPECT_EQ(at(100, 54), 0);
    // Colour c of the animation is (c, 255 - c, c / 2), through the DAC's six bits.
    EXPECT_EQ(screen.palette[200][0], pc::Dac8(200 >> 2));
    EXPECT_EQ(screen.palette[200][1], pc::Dac8(55 >> 2));
    EXPECT_FALSE(flic.IsPalChanged());
}

TEST_F(Playing, WaitsForTheRetracesOfTheFrameSpeed)
{
    // Speed 2: every frame waits three retraces before it is shown; each shown frame and each
    // retrace waited for without a picture since counts as a frame of the PC.
    Open(flicwriter::Animation(6, 8, 6, 2));
    int before = pc::Frames();
    Play(0, 5, 0);
    int counted = pc::Frames() - before;
    EXPECT_GE(counted, 6 * 3);
    EXPECT_LE(counted, 6 * 3 + 1);
    // A speed override of 0 waits one retrace per frame.
    flic.SetSpeedOverride(0);
    before = pc::Frames();
    Play(0, 5, 0);
    counted = pc::Frames() - before;
    EXPECT_GE(counted, 6);
    EXPECT_LE(counted, 6 + 1);
}

TEST_F(Playing, ADamagedFrameEndsPlayInsteadOfRepeatingForever)
{
    // Frame 3 holds a chunk of a type the player does not know.
    std::string bytes = flicwriter::Animation(3, 8, 6, 0);
    std::string bad = flicwriter::Frame({flicwriter::Chunk(27, "xx")});
    bytes += bad;
    bytes[6] = 4; // four frames
    Open(bytes);
    flic.SetRepeatLimit(-1);
    Play(0, 3, PLAY_LOOP);
    EXPECT_EQ(shown, Range(1, 3));
}

TEST_F(Playing, NothingWithoutADriverOrAnimation)
{
    Grafix.DeInit();
    Play(0, 9, PLAY_ALL);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(Grafix.SetDisplay(1), 1);
    Grafix.PlayFLIC(nullptr, Rect{0, 0, 7, 5}, 0, 0, 0, 9, PLAY_ALL, Record);
    FLICFILE empty;
    Grafix.PlayFLIC(&empty, Rect{0, 0, 7, 5}, 0, 0, 0, 9, PLAY_ALL, Record);
    EXPECT_TRUE(shown.empty());
}
