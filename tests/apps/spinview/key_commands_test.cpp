// The per-frame key commands, with the key table set as the keyboard handler would set it.

#include "spinview.h"

#include "engine/engine.h"
#include "graphics/image.h"
#include "system/input.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

enum : int {
    MINUS = 0x0C,
    EQUALS = 0x0D,
    W = 0x11,
    T = 0x14,
    Y = 0x15,
    S = 0x1F,
    F = 0x21,
    G = 0x22,
    LSHIFT = 0x2A,
    Z = 0x2C,
    X = 0x2D,
    N = 0x31,
    RSHIFT = 0x36,
    UP = 0x48,
    PAD_MINUS = 0x4A,
    PAD_PLUS = 0x4E,
    DOWN = 0x50,
};

class KeyCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        for (auto &key : INPUT::KeyTable)
            key.store(0);
        ZoomFactor = 200;
        RotationSpeed = {0.0, 0.0, 0.0};
        VirtualScreen = new VSCREEN;
        ASSERT_EQ(VirtualScreen->Create(1, 8, 320, 200), 1);
        engine.SetViewData(160, 100, ZoomFactor);
    }
    void TearDown() override
    {
        for (auto &key : INPUT::KeyTable)
            key.store(0);
        delete VirtualScreen;
        VirtualScreen = nullptr;
    }

    // Frames with the given keys held down throughout.
    void Hold(std::initializer_list<int> keys, int frames)
    {
        for (int code : keys)
            INPUT::RecordScanCode(static_cast<uint8_t>(code));
        for (int i = 0; i < frames; i++)
            HandleInput(&engine);
        for (int code : keys)
            INPUT::RecordScanCode(static_cast<uint8_t>(code | 0x80));
    }

    G3DENGINE engine;
};

} // namespace

TEST_F(KeyCommands, RotationSpeedsRiseByOnePerFrameAndFallWithShift)
{
    const struct {
        int key;
        double ROTATIONSPEED::*axis;
    } axes[] = {{X, &ROTATIONSPEED::X}, {Y, &ROTATIONSPEED::Y}, {Z, &ROTATIONSPEED::Z}};
    for (const auto &a : axes) {
        RotationSpeed = {0.0, 0.0, 0.0};
        Hold({a.key}, 10);
        EXPECT_EQ(RotationSpeed.*a.axis, 10.0);
        Hold({LSHIFT, a.key}, 13);
        EXPECT_EQ(RotationSpeed.*a.axis, -3.0);
        Hold({RSHIFT, a.key}, 1);
        EXPECT_EQ(RotationSpeed.*a.axis, -4.0);
        EXPECT_EQ(RotationSpeed.X + RotationSpeed.Y + RotationSpeed.Z, -4.0); // the other axes kept still
    }
}

TEST_F(KeyCommands, ZoomStepsOf25ReachTheEngineWithTheScreenCentre)
{
    Hold({PAD_MINUS}, 8);
    EXPECT_EQ(ZoomFactor, 0);
    EXPECT_EQ(engine.zoom, 0);
    EXPECT_EQ(engine.centerX, 160);
    EXPECT_EQ(engine.centerY, 100);

    const struct {
        std::initializer_list<int> keys;
        int change;
    } cases[] = {
        {{PAD_PLUS}, 25}, {{LSHIFT, PAD_PLUS}, 25}, // the keypad ignores Shift, and X stays untouched
        {{EQUALS}, 0},                              // the main keyboard's keys need Shift
        {{MINUS}, 0},     {{LSHIFT, EQUALS}, 25},   {{RSHIFT, MINUS}, -25}, {{RSHIFT, EQUALS, PAD_PLUS}, 50},
    };
    for (const auto &c : cases) {
        int before = ZoomFactor;
        Hold(c.keys, 1);
        EXPECT_EQ(ZoomFactor - before, c.change);
        EXPECT_EQ(engine.zoom, ZoomFactor);
    }
    EXPECT_EQ(RotationSpeed.X, 0.0);

    ZoomFactor = INT32_MAX - 10; // held at the end of the range, not wrapped
    Hold({PAD_PLUS}, 3);
    EXPECT_EQ(ZoomFactor, INT32_MAX);
}

TEST_F(KeyCommands, ArrowsMoveTheCameraAndLettersChooseTheMethods)
{
    Hold({UP}, 3);
    Hold({DOWN}, 1);
    EXPECT_EQ(engine.camera->GetPosition().z, 20.0);

    const struct {
        std::initializer_list<int> keys;
        int surface, shade;
    } cases[] = {
        {{W}, 0, 2},       {{S}, 1, 2},    {{T}, 2, 2},    {{N}, 2, 0}, {{F}, 2, 1},
        {{G}, 2, 2},       {{W, N}, 0, 0}, {{T, W}, 2, 0}, // of two method keys the later in the table wins
        {{G, F, N}, 2, 2},
    };
    for (const auto &c : cases) {
        Hold(c.keys, 1);
        EXPECT_EQ(engine.surfaceMethod, c.surface);
        EXPECT_EQ(engine.shadeMethod, c.shade);
    }
}
