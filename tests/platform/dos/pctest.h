#pragma once
// Small helpers the emulated-PC tests share: interrupt calls with a few registers set.

#include "platform/dos/pc.h"

#include <cstdint>

namespace pctest
{

inline pc::Regs Call(int number, uint32_t eax, uint32_t ebx = 0, uint32_t ecx = 0, uint32_t edx = 0)
{
    pc::Regs r{};
    r.eax = eax, r.ebx = ebx, r.ecx = ecx, r.edx = edx;
    pc::Int386(number, r, r);
    return r;
}

inline pc::Regs CallWithBuffer(int number, uint32_t eax, uint16_t es, uint32_t edi, uint32_t ecx = 0)
{
    pc::Regs r{};
    r.eax = eax, r.ecx = ecx, r.edi = edi;
    pc::SegRegs s = pc::CurrentSegments();
    s.es = es;
    pc::Int386x(number, r, r, s);
    return r;
}

inline uint16_t Ax(const pc::Regs &r)
{
    return uint16_t(r.eax);
}

// A conventional-memory block: its real-mode segment and selector.
struct DosBlock {
    uint16_t segment = 0, selector = 0;
    bool ok = false;
    explicit DosBlock(uint16_t paragraphs)
    {
        pc::Regs r = Call(0x31, 0x0100, paragraphs);
        ok = !r.cflag;
        segment = uint16_t(r.eax), selector = uint16_t(r.edx);
    }
    ~DosBlock()
    {
        if (ok)
            Call(0x31, 0x0101, 0, 0, selector);
    }
    DosBlock(const DosBlock &) = delete;
    DosBlock &operator=(const DosBlock &) = delete;
};

inline void SetMode(uint8_t mode)
{
    Call(0x10, mode);
}

} // namespace pctest
