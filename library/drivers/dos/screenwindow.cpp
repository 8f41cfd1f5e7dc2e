#include "drivers/dos/screenwindow.h"

#include "platform/dos/pc.h"

unsigned char *ScreenWindow()
{
    return pc::Linear(kWindowBase);
}

void PortWrite(int port, int value)
{
    pc::Out(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
}

int PortRead(int port)
{
    return pc::In(static_cast<uint16_t>(port));
}

void SetBiosVideoMode(int mode)
{
    pc::Regs regs{};
    regs.eax = static_cast<uint32_t>(mode) & 0xFF; // AH = 00h
    pc::Int386(0x10, regs, regs);
}

uint32_t VesaBios(uint32_t ax, uint32_t bx, uint32_t cx, uint32_t dx)
{
    pc::Regs regs{};
    regs.eax = ax;
    regs.ebx = bx;
    regs.ecx = cx;
    regs.edx = dx;
    pc::Int386(0x10, regs, regs);
    return regs.eax;
}

void ScreenFrameDone()
{
    pc::FrameDone();
}

void SelectWindowBank(uint32_t bank)
{
    VesaBios(0x4F05, 0, 0, bank);
}
