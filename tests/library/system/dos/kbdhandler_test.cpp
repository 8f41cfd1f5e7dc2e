// The DOS flavour's key table as its keyboard handler fills it, byte by byte.
#include "system/input.h"

#include "system/dos/scancodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

void ReleaseAll()
{
    for (int code = 0; code < INPUT::KEY_COUNT; ++code)
        INPUT::RecordScanCode(static_cast<uint8_t>(code | KEY_BREAK));
}

} // namespace

TEST(KeyTable, MakeAndBreakCodes)
{
    ReleaseAll();
    INPUT::RecordScanCode(KEY_ESC);
    EXPECT_EQ(Input.IsKeyDown(KEY_ESC), 1);
    EXPECT_EQ(INPUT::LastScanCode.load(), KEY_ESC);
    INPUT::RecordScanCode(KEY_ESC | KEY_BREAK);
    EXPECT_EQ(Input.IsKeyDown(KEY_ESC), 0);
    EXPECT_EQ(INPUT::LastScanCode.load(), KEY_ESC); // bit 7 cleared for a release

    INPUT::RecordScanCode(KEY_LSHIFT); // left Shift held while X goes down
    INPUT::RecordScanCode(KEY_X);
    EXPECT_EQ(Input.IsKeyDown(KEY_LSHIFT), 1);
    EXPECT_EQ(Input.IsKeyDown(KEY_X), 1);
    EXPECT_EQ(Input.IsKeyDown(KEY_RSHIFT), 0);

    // A grey arrow arrives as 0xE0 and then its keypad twin's code.
    INPUT::RecordScanCode(KEY_GREY_PREFIX);
    INPUT::RecordScanCode(KEY_UP);
    EXPECT_EQ(Input.IsKeyDown(KEY_UP), 1);
    EXPECT_EQ(Input.IsKeyDown(KEY_GREY_PREFIX & 0x7F), 0);
    INPUT::RecordScanCode(KEY_GREY_PREFIX);
    INPUT::RecordScanCode(KEY_UP | KEY_BREAK);
    EXPECT_EQ(Input.IsKeyDown(KEY_UP), 0);

    for (int code : {-1, 128, 255, 100000})
        EXPECT_EQ(Input.IsKeyDown(code), 0) << code;
    ReleaseAll();
}

TEST(KeyTable, InstallClearsTheTableAndDestructionUninstalls)
{
    INPUT::RecordScanCode(KEY_S);
    {
        INPUT input;
        EXPECT_EQ(input.installed, 0);
        EXPECT_EQ(input.Init(), 1);
        EXPECT_EQ(input.installed, 1);
        EXPECT_EQ(input.IsKeyDown(KEY_S), 0);

        INPUT::RecordScanCode(KEY_S);
        EXPECT_EQ(input.Init(), 1); // already installed: the table is kept
        EXPECT_EQ(input.IsKeyDown(KEY_S), 1);

        input.DeInit();
        EXPECT_EQ(input.installed, 0);
        input.DeInit();
        EXPECT_EQ(input.installed, 0);
        input.Init();
    }
    ReleaseAll();
}

// The keyboard interrupt writes the table while the program polls it.
TEST(KeyTable, PollingWhileTheInterruptWrites)
{
    ReleaseAll();
    std::atomic<bool> done{false};
    std::thread keyboard([&] {
        for (int i = 0; i < 20000; ++i) {
            INPUT::RecordScanCode(KEY_X);
            INPUT::RecordScanCode(KEY_X | KEY_BREAK);
        }
        INPUT::RecordScanCode(KEY_ESC);
        done.store(true);
    });
    int seen = 0;
    while (!done.load())
        seen += Input.IsKeyDown(KEY_X) + Input.IsKeyDown(KEY_ESC);
    keyboard.join();
    (void)seen;
    EXPECT_EQ(Input.IsKeyDown(KEY_X), 0);
    EXPECT_EQ(Input.IsKeyDown(KEY_ESC), 1);
    ReleaseAll();
}
