#pragma once
// DPMIClass: the DPMI services of the DOS extender that the library uses (real-mode interrupt
// calls, conventional-memory blocks, descriptors), and the one instance Dpmi.

#include <cstdint>

#include "system/root.h"

// Registers handed to and returned by an interrupt call.
struct DPMIREGS {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
    uint32_t esi;
    uint32_t edi;
    uint32_t cflag; // carry flag after the call
};

// Segment registers of an interrupt call.
struct DPMISREGS {
    uint16_t es;
    uint16_t cs;
    uint16_t ss;
    uint16_t ds;
    uint16_t fs;
    uint16_t gs;
};

class DPMIClass : public SYSTEMMANAGER
{
public:
    // Size of the real-mode call structure of function 0300h (50 bytes used).
    static constexpr int RMCALL_SIZE = 52;
    static constexpr int RMCALL_USED = 50;
    // Byte offsets of its fields.
    static constexpr int RM_EDI = 0;
    static constexpr int RM_ESI = 4;
    static constexpr int RM_EBP = 8;
    static constexpr int RM_EBX = 16;
    static constexpr int RM_EDX = 20;
    static constexpr int RM_ECX = 24;
    static constexpr int RM_EAX = 28;
    static constexpr int RM_FLAGS = 32;
    static constexpr int RM_ES = 34;
    static constexpr int RM_DS = 36;
    static constexpr int RM_FS = 38;
    static constexpr int RM_GS = 40;
    static constexpr int RM_IP = 42;
    static constexpr int RM_CS = 44;
    static constexpr int RM_SP = 46;
    static constexpr int RM_SS = 48;

    DPMIClass();
    ~DPMIClass() override;

    void InitRmRegs();
    void SetRmRegs(const DPMIREGS *in, const DPMISREGS *seg);
    void SetRmRegs(const DPMIREGS *in);
    void GetRmRegs(DPMIREGS *out, DPMISREGS *seg);
    void GetRmRegs(DPMIREGS *out);

    // Simulates real-mode interrupt intno with the registers of in; the real-mode registers
    // after it land in out (which may be in).
    void Int86(int intno, const DPMIREGS *in, DPMIREGS *out);
    void Int86x(int intno, const DPMIREGS *in, DPMIREGS *out, const DPMISREGS *seg);

    // A block of conventional memory: its selector and real-mode segment. Returns 1, or 0
    // (nothing stored) when the host has no such block.
    int AllocateDOSMemory(int paragraphs, uint16_t *selector, uint16_t *segment);
    void FreeDOSMemory(uint16_t selector);
    // segment * 16 + offset of a real-mode pointer (segment in the high 16 bits).
    static uint32_t MapRealToLinear(uint32_t realPointer);

    // 0 on failure, else the first selector / a nonzero value.
    int AllocateSelector(int count);
    void FreeSelector(int selector);
    int SetSelectorAddress(int selector, uint32_t linear);
    int SetSelectorLimit(int selector, uint32_t limit);

    // The program's current segment registers.
    static void GetSegments(DPMISREGS *seg);
    // Copies count bytes from selector:offset into host memory; 0 (nothing copied) when the
    // range does not lie within the selector's block.
    static int FarCopy(void *dst, uint16_t selector, uint32_t offset, uint32_t count);

    const unsigned char *GetRmCall() const { return rmCall; }

private:
    // One DPMI call through interrupt 31h with regs as input and output.
    void Call();
    // Function 0300h on the prepared call structure.
    void RealModeInterrupt(int intno);
    // Host address of the first count bytes of a conventional-memory block, or null.
    static unsigned char *FarPointer(uint16_t selector, uint32_t count);
    // 0 when the last call set the carry flag, else AX (never 0).
    int SuccessValue() const;

    DPMIREGS regs;
    DPMISREGS sregs;
    unsigned char *rmCall;
};

extern DPMIClass Dpmi;
