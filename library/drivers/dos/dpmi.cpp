#include "drivers/dos/dpmi.h"

#include <cstring>
#include <new>

#include "platform/dos/pc.h"

DPMIClass Dpmi;

namespace
{

void Put32(unsigned char *p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}
void Put16(unsigned char *p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}
uint32_t Get32(const unsigned char *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t Get16(const unsigned char *p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

} // namespace

DPMIClass::DPMIClass() : regs{}, sregs{}, rmCall(new (std::nothrow) unsigned char[RMCALL_SIZE]()) {}

DPMIClass::~DPMIClass()
{
    delete[] rmCall;
}

void DPMIClass::InitRmRegs()
{
    if (rmCall)
        std::memset(rmCall, 0, RMCALL_USED);
}

void DPMIClass::SetRmRegs(const DPMIREGS *in, const DPMISREGS *seg)
{
    InitRmRegs();
    if (!rmCall || !in || !seg)
        return;
    Put16(rmCall + RM_ES, seg->es);
    Put16(rmCall + RM_DS, seg->ds);
    Put16(rmCall + RM_CS, seg->cs);
    Put32(rmCall + RM_EDI, in->edi);
    Put32(rmCall + RM_ESI, in->esi);
    Put32(rmCall + RM_EBX, in->ebx);
    Put32(rmCall + RM_EDX, in->edx);
    Put32(rmCall + RM_ECX, in->ecx);
    Put32(rmCall + RM_EAX, in->eax);
    // Function 0300h finds the structure at ES:EDI: the program's data segment and the
    // structure's address (RealModeInterrupt hands the host its copy in conventional memory).
    GetSegments(&sregs);
    sregs.es = sregs.ds;
    regs.edi = 0;
}

void DPMIClass::SetRmRegs(const DPMIREGS *in)
{
    DPMISREGS seg;
    GetSegments(&seg);
    SetRmRegs(in, &seg);
}

void DPMIClass::GetRmRegs(DPMIREGS *out, DPMISREGS *seg)
{
    if (!rmCall || !out)
        return;
    out->edi = Get32(rmCall + RM_EDI);
    out->esi = Get32(rmCall + RM_ESI);
    out->ebx = Get32(rmCall + RM_EBX);
    out->edx = Get32(rmCall + RM_EDX);
    out->ecx = Get32(rmCall + RM_ECX);
    out->eax = Get32(rmCall + RM_EAX);
    if (seg) {
        seg->es = Get16(rmCall + RM_ES);
        seg->ds = Get16(rmCall + RM_DS);
        seg->cs = Get16(rmCall + RM_CS);
        seg->ss = Get16(rmCall + RM_SS);
    }
}

void DPMIClass::GetRmRegs(DPMIREGS *out)
{
    GetRmRegs(out, nullptr);
}

void DPMIClass::Int86(int intno, const DPMIREGS *in, DPMIREGS *out)
{
    SetRmRegs(in);
    RealModeInterrupt(intno);
    GetRmRegs(out);
}

void DPMIClass::Int86x(int intno, const DPMIREGS *in, DPMIREGS *out, const DPMISREGS *seg)
{
    SetRmRegs(in, seg);
    RealModeInterrupt(intno);
    GetRmRegs(out);
}

void DPMIClass::RealModeInterrupt(int intno)
{
    if (!rmCall)
        return;
    // The host reads the call structure in conventional memory; it travels there and back in a
    // block of its own, freed again at once.
    uint16_t selector = 0, segment = 0;
    if (!AllocateDOSMemory((RMCALL_SIZE + 15) / 16, &selector, &segment))
        return;
    unsigned char *staged = FarPointer(selector, RMCALL_SIZE);
    if (staged) {
        std::memcpy(staged, rmCall, RMCALL_SIZE);
        regs.eax = 0x0300;
        regs.ebx = static_cast<uint32_t>(intno) & 0xFF; // BH = 0
        regs.ecx = 25;                                  // words copied to the real-mode stack
        regs.edx = 0;
        regs.edi = 0;
        sregs.es = selector;
        Call();
        std::memcpy(rmCall, staged, RMCALL_SIZE);
    }
    FreeDOSMemory(selector);
}

int DPMIClass::AllocateDOSMemory(int paragraphs, uint16_t *selector, uint16_t *segment)
{
    regs.eax = 0x0100;
    regs.ebx = static_cast<uint32_t>(paragraphs) & 0xFFFF;
    Call();
    if (regs.cflag)
        return 0;
    if (selector)
        *selector = static_cast<uint16_t>(regs.edx);
    if (segment)
        *segment = static_cast<uint16_t>(regs.eax);
    return 1;
}

void DPMIClass::FreeDOSMemory(uint16_t selector)
{
    regs.eax = 0x0101;
    regs.edx = selector;
    Call();
}

uint32_t DPMIClass::MapRealToLinear(uint32_t realPointer)
{
    return (realPointer >> 16) * 16 + (realPointer & 0xFFFF);
}

int DPMIClass::SuccessValue() const
{
    if (regs.cflag)
        return 0;
    return (regs.eax & 0xFFFF) ? static_cast<int>(regs.eax & 0xFFFF) : 1;
}

int DPMIClass::AllocateSelector(int count)
{
    regs.eax = 0x0000;
    regs.ecx = static_cast<uint32_t>(count) & 0xFFFF;
    Call();
    return regs.cflag ? 0 : static_cast<int>(regs.eax & 0xFFFF);
}

void DPMIClass::FreeSelector(int selector)
{
    regs.eax = 0x0001;
    regs.ebx = static_cast<uint32_t>(selector) & 0xFFFF;
    Call();
}

int DPMIClass::SetSelectorAddress(int selector, uint32_t linear)
{
    regs.eax = 0x0007;
    regs.ebx = static_cast<uint32_t>(selector) & 0xFFFF;
    regs.ecx = linear >> 16;
    regs.edx = linear & 0xFFFF;
    Call();
    return SuccessValue();
}

int DPMIClass::SetSelectorLimit(int selector, uint32_t limit)
{
    regs.eax = 0x0008;
    regs.ebx = static_cast<uint32_t>(selector) & 0xFFFF;
    regs.ecx = limit >> 16;
    regs.edx = limit & 0xFFFF;
    Call();
    return SuccessValue();
}

void DPMIClass::Call()
{
    pc::Regs r{regs.eax, regs.ebx, regs.ecx, regs.edx, regs.esi, regs.edi, 0};
    pc::SegRegs s{sregs.es, sregs.cs, sregs.ss, sregs.ds, sregs.fs, sregs.gs};
    pc::Int386x(0x31, r, r, s);
    regs = DPMIREGS{r.eax, r.ebx, r.ecx, r.edx, r.esi, r.edi, r.cflag};
}

void DPMIClass::GetSegments(DPMISREGS *seg)
{
    if (!seg)
        return;
    pc::SegRegs s = pc::CurrentSegments();
    *seg = DPMISREGS{s.es, s.cs, s.ss, s.ds, s.fs, s.gs};
}

int DPMIClass::FarCopy(void *dst, uint16_t selector, uint32_t offset, uint32_t count)
{
    return pc::FarCopy(dst, selector, offset, count) ? 1 : 0;
}

unsigned char *DPMIClass::FarPointer(uint16_t selector, uint32_t count)
{
    return pc::FarPointer(selector, 0, count);
}
