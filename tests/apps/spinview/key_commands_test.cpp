// The per-frame key commands, with the key table set as the keyboard handler would set it.

#include "spinview.h"

#include "engine/engine.h"
#include "graphics/image.h"
#include "system/dos/scancodes.h"
#include "system/input.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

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
    } axes[] = {{KEY_X, &ROTATIONSPEED::X}, {KEY_Y, &ROTATIONSPEED::Y}, {KEY_Z, &ROTATIONSPEED::Z}};
    for (const auto &a : axes) {
        RotationSpeed = {0.0, 0.0, 0.0};
        Hold({a.key}, 10);
        EXPECT_EQ(RotationSpeed.*a.axis, 10.0);
        Hold({KEY_LSHIFT, a.key}, 13);
        EXPECT_EQ(RotationSpeed.*a.axis, -3.0);
        Hold({KEY_RSHIFT, a.key}, 1);
        EXPECT_EQ(RotationSpeed.*a.axis, -4.0);
        EXPECT_EQ(RotationSpeed.X + RotationSpeed.Y + RotationSpeed.Z, -4.0); // the other axes kept still
    }
}

TEST_F(KeyCommands, ZoomStepsOf25ReachTheEngineWithTheScreenCentre)
{
    Hold({KEY_PAD_MINUS}, 8);
    EXPECT_EQ(ZoomFactor, 0);
    EXPECT_EQ(engine.zoom, 0);
    EXPECT_EQ(engine.centerX, 160);
    EXPECT_EQ(engine.centerY, 100);

    const struct {
        std::initializer_list<int> keys;
        int change;
    } cases[] = {
        {{KEY_PAD_PLUS}, 25},
        {{KEY_LSHIFT, KEY_PAD_PLUS}, 25}, // the keypad ignores Shift, and X stays untouched
        {{KEY_EQUALS}, 0},                // the main keyboard's keys need Shift
        {{KEY_MINUS}, 0},
        {{KEY_LSHIFT, KEY_EQUALS}, 25},
        {{KEY_RSHIFT, KEY_MINUS}, -25},
        {{KEY_RSHIFT, KEY_EQUALS, KEY_PAD_PLUS}, 50},
    };
    for (const auto &c : cases) {
        int before = ZoomFactor;
        Hold(c.keys, 1);
        EXPECT_EQ(ZoomFactor - before, c.change);
        EXPECT_EQ(engine.zoom, ZoomFactor);
    }
    EXPECT_EQ(RotationSpeed.X, 0.0);

    ZoomFactor = INT32_MAX - 10; // held at the end of the range, not wrapped
    Hold({KEY_PAD_PLUS}, 3);
    EXPECT_EQ(ZoomFactor, INT32_MAX);
}

TEST_F(KeyCommands, ArrowsMoveTheCameraAndLettersChooseTheMethods)
{
    Hold({KEY_UP}, 3);
    Hold({KEY_DOWN}, 1);
    EXPECT_EQ(engine.camera->GetPosition().z, 20.0);

    const struct {
        std::initializer_list<int> keys;
        int surface, shade;
    } cases[] = {
        {{KEY_W}, 0, 2},
        {{KEY_S}, 1, 2},
        {{KEY_T}, 2, 2},
        {{KEY_N}, 2, 0},
        {{KEY_F}, 2, 1},
        {{KEY_G}, 2, 2},
        {{KEY_W, KEY_N}, 0, 0},
        {{KEY_T, KEY_W}, 2, 0}, // of two method keys the later in the table wins
        {{KEY_G, KEY_F, KEY_N}, 2, 2},
    };
    for (const auto &c : cases) {
        Hold(c.keys, 1);
        EXPECT_EQ(engine.surfaceMethod, c.surface);
        EXPECT_EQ(engine.shadeMethod, c.shade);
    }
}
