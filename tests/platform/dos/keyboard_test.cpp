// The keyboard end to end: scan codes raise IRQ 1 on the keyboard's thread, the handler on
// interrupt 9 reads them from port 0x60; INPUT's own handler and the BIOS's.

#include "pctest.h"
#include "system/dos/scancodes.h"
#include "system/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

using namespace pctest;

namespace
{

class Keyboard : public ::testing::Test
{
protected:
    void SetUp() override { pc::Reset(); }
    void TearDown() override { Input.DeInit(); }
};

void Send(std::initializer_list<uint8_t> codes)
{
    std::vector<uint8_t> bytes(codes);
    pc::SendScanCodes(bytes);
    pc::WaitKeyboard();
}

void Type(const char *name, bool down)
{
    const pc::Key *key = pc::FindKey(name);
    ASSERT_NE(key, nullptr) << name;
    if (down)
        pc::SendScanCodes({key->make, key->makeLength});
    else
        pc::SendScanCodes({key->brk, key->breakLength});
    pc::WaitKeyboard();
}

pc::FarPtr Vector9()
{
    pc::Regs r{};
    r.eax = 0x3509;
    pc::SegRegs s = pc::CurrentSegments();
    pc::Int386x(0x21, r, r, s);
    return pc::FarPtr{r.ebx, s.es};
}

void SetVector9(pc::FarPtr v)
{
    pc::Regs r{};
    r.eax = 0x2509;
    r.edx = v.offset;
    pc::SegRegs s = pc::CurrentSegments();
    s.ds = v.selector;
    pc::Int386x(0x21, r, r, s);
}

} // namespace

TEST_F(Keyboard, EscIsDownBetweenMakeAndBreak)
{
    Input.Init();
    EXPECT_EQ(Input.IsKeyDown(KEY_ESC), 0);
    Send({KEY_ESC});
    EXPECT_EQ(Input.IsKeyDown(KEY_ESC), 1);
    EXPECT_EQ(INPUT::LastScanCode.load(), KEY_ESC);
    Send({KEY_ESC | KEY_BREAK});
    EXPECT_EQ(Input.IsKeyDown(KEY_ESC), 0);
    EXPECT_EQ(INPUT::LastScanCode.load(), KEY_ESC);
}

TEST_F(Keyboard, ShiftHeldWithX)
{
    Input.Init();
    Type("LSHIFT", true);
    Type("X", true);
    EXPECT_EQ(Input.IsKeyDown(KEY_LSHIFT), 1);
    EXPECT_EQ(Input.IsKeyDown(KEY_X), 1);
    Type("X", false);
    EXPECT_EQ(Input.IsKeyDown(KEY_LSHIFT), 1);
    EXPECT_EQ(Input.IsKeyDown(KEY_X), 0);
    Type("LSHIFT", false);
    EXPECT_EQ(Input.IsKeyDown(KEY_LSHIFT), 0);
}

TEST_F(Keyboard, GreyKeysGiveTheEntriesOfTheirKeypadTwins)
{
    Input.Init();
    struct Case {
        const char *grey, *keypad;
    } cases[] = {{"UP", "KP_8"},    {"DOWN", "KP_2"}, {"LEFT", "KP_4"},
                 {"RIGHT", "KP_6"}, {"HOME", "KP_7"}, {"KP_ENTER", "ENTER"}};
    for (const Case &c : cases) {
        int code = pc::FindKey(c.keypad)->make[0];
        Type(c.grey, true);
        EXPECT_EQ(Input.IsKeyDown(code), 1) << c.grey;
        EXPECT_EQ(INPUT::KeyTable[KEY_GREY_PREFIX & 0x7F].load(), 0)
            << c.grey; // the prefix clears only its own entry
        Type(c.grey, false);
        EXPECT_EQ(Input.IsKeyDown(code), 0) << c.grey;
        Type(c.keypad, true);
        EXPECT_EQ(Input.IsKeyDown(code), 1) << c.keypad;
        Type(c.keypad, false);
    }
}

TEST_F(Keyboard, TheHandlerIsInstalledAndRemovedThroughTheVector)
{
    pc::FarPtr bios = Vector9();
    Input.Init();
    EXPECT_EQ(Input.installed, 1);
    EXPECT_EQ(Vector9(), pc::CodePointer(&INPUT::MyKBDHandler));
    EXPECT_EQ(INPUT::OldKeyboardVector.offset, bios.offset);
    EXPECT_EQ(INPUT::OldKeyboardVector.selector, bios.selector);
    Input.Init(); // a second Init keeps the vector to restore
    Type("A", true);
    Type("A", false);
    Input.DeInit();
    EXPECT_EQ(Input.installed, 0);
    EXPECT_EQ(Vector9(), bios);

    // The BIOS sees keys again, and saw none while the handler was installed.
    Type("ESC", true);
    Type("ESC", false);
    EXPECT_EQ(pc::Getch(), 0x1B);

    {
        INPUT local;
        local.Init();
        EXPECT_EQ(Vector9(), pc::CodePointer(&INPUT::MyKBDHandler));
    }
    EXPECT_EQ(Vector9(), bios); // the destructor removed it
}

namespace
{

std::atomic<int> handled{0};
std::atomic<bool> acknowledge{true}, endInterrupt{true};

void CountingHandler()
{
    pc::In(0x60);
    ++handled;
    if (acknowledge) {
        uint8_t control = pc::In(0x61);
        pc::Out(0x61, control | 0x80);
        pc::Out(0x61, control);
    }
    if (endInterrupt)
        pc::Out(0x20, 0x20);
}

} // namespace

TEST_F(Keyboard, TheNextByteWaitsForAcknowledgeAndEndOfInterrupt)
{
    struct Case {
        bool acknowledge, endInterrupt;
        int before; // bytes handled of three before the program steps in
    } cases[] = {{true, true, 3}, {true, false, 1}, {false, true, 1}, {false, false, 1}};
    pc::FarPtr bios = Vector9();
    SetVector9(pc::CodePointer(&CountingHandler));
    for (const Case &c : cases) {
        handled = 0;
        acknowledge = c.acknowledge;
        endInterrupt = c.endInterrupt;
        Send({KEY_A, KEY_A | KEY_BREAK, KEY_A});
        EXPECT_EQ(handled.load(), c.before) << c.acknowledge << c.endInterrupt;
        acknowledge = endInterrupt = true;
        // What the handler left undone the program does, with interrupts off: the next byte's
        // interrupt may come the moment the keyboard is acknowledged.
        pc::DisableInterrupts();
        if (!c.acknowledge) {
            uint8_t control = pc::In(0x61);
            pc::Out(0x61, control | 0x80);
            pc::Out(0x61, control);
        }
        if (!c.endInterrupt)
            pc::Out(0x20, 0x20);
        pc::EnableInterrupts();
        pc::WaitKeyboard();
        EXPECT_EQ(handled.load(), 3);
    }
    SetVector9(bios);
}

TEST_F(Keyboard, NoInterruptWhileTheProgramHasThemOff)
{
    Input.Init();
    pc::DisableInterrupts();
    pc::SendScanCodes(std::vector<uint8_t>{KEY_ESC});
    pc::WaitKeyboard(); // would wait for itself: returns
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Input.IsKeyDown(KEY_ESC), 0);
    pc::EnableInterrupts();
    pc::WaitKeyboard();
    EXPECT_EQ(Input.IsKeyDown(KEY_ESC), 1);
}

TEST_F(Keyboard, KeysArriveWhileTheProgramPolls)
{
    Input.Init();
    std::thread typist([] {
        for (int i = 0; i < 500; ++i) {
            uint8_t code = uint8_t(0x10 + i % 16);
            uint8_t bytes[] = {code,
                               KEY_GREY_PREFIX,
                               KEY_UP,
                               uint8_t(code | KEY_BREAK),
                               KEY_GREY_PREFIX,
                               KEY_UP | KEY_BREAK};
            pc::SendScanCodes(bytes);
        }
    });
    // The program reads the table while the handler writes it.
    int polls = 0;
    while (polls < 1000000 && !Input.IsKeyDown(KEY_S))
        ++polls;
    typist.join();
    pc::WaitKeyboard();
    for (int code = 0; code < INPUT::KEY_COUNT; ++code)
        EXPECT_EQ(Input.IsKeyDown(code), 0) << code;
}

TEST_F(Keyboard, TheBiosTurnsKeysIntoCharacters)
{
    struct Case {
        std::vector<const char *> held;
        const char *key;
        std::vector<int> chars;
    } cases[] = {
        {{}, "A", {'a'}},        {{"LSHIFT"}, "A", {'A'}},    {{"RSHIFT"}, "1", {'!'}},
        {{"LCTRL"}, "C", {3}},   {{}, "ENTER", {'\r'}},       {{}, "KP_ENTER", {'\r'}},
        {{}, "SPACE", {' '}},    {{}, "KP_MINUS", {'-'}},     {{}, "UP", {0, KEY_UP}},
        {{}, "F1", {0, KEY_F1}}, {{"LALT"}, "X", {0, KEY_X}},
    };
    for (const Case &c : cases) {
        for (const char *h : c.held)
            Type(h, true);
        Type(c.key, true);
        Type(c.key, false);
        for (const char *h : c.held)
            Type(h, false);
        for (int expected : c.chars)
            EXPECT_EQ(pc::Getch(), expected) << c.key;
    }
}

TEST(KeyNames, EveryKeyHasOneNameAndDistinctCodes)
{
    for (const pc::Key &k : pc::Keys()) {
        EXPECT_EQ(pc::FindKey(k.name), &k) << k.name;
        for (const pc::Key &other : pc::Keys())
            if (&other != &k) {
                EXPECT_STRNE(other.name, k.name);
                EXPECT_FALSE(other.makeLength == k.makeLength &&
                             std::equal(k.make, k.make + k.makeLength, other.make))
                    << k.name << " " << other.name;
            }
        if (k.breakLength > 0) {
            uint8_t released = uint8_t(k.make[k.makeLength - 1] | 0x80);
            EXPECT_NE(std::find(k.brk, k.brk + k.breakLength, released), k.brk + k.breakLength) << k.name;
        }
    }
    EXPECT_EQ(pc::FindKey("kp_plus"), pc::FindKey("KP_PLUS"));
    EXPECT_EQ(pc::FindKey("KP_PLUS")->make[0], KEY_PAD_PLUS);
    EXPECT_EQ(pc::FindKey("NOSUCHKEY"), nullptr);
}
