// The keyboard interrupt handler of the DOS flavour: it takes interrupt 9 over and keeps the
// table of the keys that are down, which IsKeyDown reads.

#include "system/input.h"

#include "platform/dos/pc.h"

void INPUT::InstallKBDHandler()
{
    for (auto &key : KeyTable)
        key.store(0, std::memory_order_relaxed);

    pc::Regs regs{};
    pc::SegRegs segs = pc::CurrentSegments();
    regs.eax = 0x3509; // get the vector of interrupt 9 into ES:EBX
    pc::Int386x(0x21, regs, regs, segs);
    OldKeyboardVector = INTVECTOR{regs.ebx, segs.es};

    pc::FarPtr handler = pc::CodePointer(&MyKBDHandler);
    regs = pc::Regs{};
    regs.eax = 0x2509; // set it from DS:EDX
    regs.edx = handler.offset;
    segs.ds = handler.selector;
    pc::Int386x(0x21, regs, regs, segs);
    installed = 1;
}

void INPUT::UnInstallKBDHandler()
{
    pc::Regs regs{};
    pc::SegRegs segs = pc::CurrentSegments();
    regs.eax = 0x2509;
    regs.edx = OldKeyboardVector.offset;
    segs.ds = OldKeyboardVector.selector;
    pc::Int386x(0x21, regs, regs, segs);
    installed = 0;
}

// Runs on IRQ 1 for every byte the keyboard sends. The previous handler is never called, so
// neither the BIOS nor DOS sees a key while this one is installed.
void INPUT::MyKBDHandler()
{
    pc::DisableInterrupts();
    RecordScanCode(pc::In(0x60));
    // Acknowledge the byte to the keyboard: pulse bit 7 of the system control port.
    uint8_t control = pc::In(0x61);
    pc::Out(0x61, control | 0x80);
    pc::Out(0x61, control);
    pc::Out(0x20, 0x20); // end of interrupt
    pc::EnableInterrupts();
}

// The key poll of the render loop: the table the handler keeps.
int INPUT::IsKeyDown(int scanCode) const
{
    if (scanCode < 0 || scanCode >= KEY_COUNT)
        return 0;
    return KeyTable[scanCode].load(std::memory_order_relaxed) != 0 ? 1 : 0;
}
