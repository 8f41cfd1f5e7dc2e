#pragma once
// INPUT: the keyboard and command-line service. On the DOS flavour its own keyboard
// interrupt handler keeps a table of the keys that are down, so the render loop can poll
// any key (Shift and the arrows included) by its set-1 scan code. It also keeps the
// program's arguments as one blank-separated text and hands them out by index.

#include "system/root.h"

#include <atomic>
#include <cstdint>

// An interrupt vector: the handler's offset and code selector.
struct INTVECTOR {
    uint32_t offset;
    uint16_t selector;
};

class INPUT : public DCIClass
{
public:
    static constexpr int KEY_COUNT = 128;
    // Room for arguments as long as the system's paths (4096 bytes with the terminator),
    // and for sixteen of them.
    static constexpr int ARG_BUFFER_SIZE = 4096; // what GetArg(index, buffer) assumes
    static constexpr int ARG_TEXT_SIZE = 16 * ARG_BUFFER_SIZE;

    constexpr INPUT() {}
    // Never leaves the handler installed.
    ~INPUT() override;

    // Installs the keyboard handler (once); returns 1.
    int Init() override;
    // Removes the handler when it is installed.
    void DeInit() override;

    void InstallKBDHandler();
    void UnInstallKBDHandler();
    // The keyboard interrupt (IRQ 1) handler.
    static void MyKBDHandler();
    // Enters one byte read from the keyboard into the key table: a make code sets its entry,
    // a byte above 0x7F (a break code or a prefix) clears the entry of its low seven bits.
    static void RecordScanCode(uint8_t code);

    // 1 while the key is down, else 0; 0 for a scan code outside 0 to 127. The Windows
    // flavour takes a virtual-key code instead.
    int IsKeyDown(int scanCode) const;

    // Stores argv[1..argc-1], each followed by one blank, replacing what was stored.
    static void ProcessArgs(int argc, char **argv);
    // Stores the blank-separated arguments of one command-line text.
    static void PrepareArg(const char *commandLine);
    static int GetNumArgs();
    // Copies argument index (from 0) into buffer as a terminated string, cut to fit size
    // bytes; an empty string for an index outside the stored arguments.
    static void GetArg(int index, char *buffer, int size);
    // The same into a buffer of ARG_BUFFER_SIZE bytes.
    static void GetArg(int index, char *buffer) { GetArg(index, buffer, ARG_BUFFER_SIZE); }
    // Initialises the window registry of the GUI framework (Windows flavour).
    static void InitApp();

    int32_t installed = 0;

    // Written by the keyboard interrupt, which runs asynchronously to the program.
    static std::atomic<uint8_t> KeyTable[KEY_COUNT];
    static std::atomic<int32_t> LastScanCode;
    static INTVECTOR OldKeyboardVector;
    // Always terminated: at most ARG_TEXT_SIZE - 1 characters are stored; the rest is cut.
    static char ArgText[ARG_TEXT_SIZE];
    static int32_t ArgCount;
};

extern constinit INPUT Input;
