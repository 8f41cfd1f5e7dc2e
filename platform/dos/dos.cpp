// DOS through the extender (int 21h): the protected-mode interrupt vectors, date and time.
//   AH=25h set vector AL to DS:EDX     AH=35h vector AL into ES:EBX
//   AH=2Ah date: CX year, DH month, DL day, AL weekday
//   AH=2Ch time: CH hour, CL minute, DH second, DL hundredths

#include "platform/dos/machine.h"

#include <chrono>
#include <ctime>
#include <vector>

namespace pc::detail
{
namespace
{

// Code the vectors can point at: entry points laid out 16 bytes apart in the code segment.
constexpr uint32_t FIRST_ENTRY = 0x1000, ENTRY_SIZE = 0x10;

// The handler of every vector nobody set: returns at once, ending nothing.
void Return() {}

struct VectorTable {
    std::mutex mutex;
    std::vector<void (*)()> code;
    FarPtr vector[256] = {};
};

VectorTable &Table()
{
    static VectorTable *table = new VectorTable;
    return *table;
}

FarPtr Entry(VectorTable &t, void (*handler)())
{
    size_t i = 0;
    while (i < t.code.size() && t.code[i] != handler)
        ++i;
    if (i == t.code.size())
        t.code.push_back(handler);
    return FarPtr{FIRST_ENTRY + uint32_t(i) * ENTRY_SIZE, CODE_SELECTOR};
}

void SetLow16(uint32_t &reg, uint32_t v)
{
    reg = (reg & 0xFFFF0000u) | (v & 0xFFFF);
}

} // namespace

void ResetVectors()
{
    VectorTable &t = Table();
    std::lock_guard lock(t.mutex);
    FarPtr none = Entry(t, &Return);
    for (FarPtr &v : t.vector)
        v = none;
    t.vector[9] = Entry(t, &BiosKeyboardHandler);
}

void (*VectorHandler(int number))()
{
    VectorTable &t = Table();
    std::lock_guard lock(t.mutex);
    FarPtr v = t.vector[number & 0xFF];
    uint32_t slot = (v.offset - FIRST_ENTRY) / ENTRY_SIZE;
    if (v.selector != CODE_SELECTOR || v.offset < FIRST_ENTRY || (v.offset - FIRST_ENTRY) % ENTRY_SIZE ||
        slot >= t.code.size())
        return nullptr;
    return t.code[slot];
}

void Dos(Regs &r, SegRegs &s)
{
    uint8_t ah = (r.eax >> 8) & 0xFF, al = r.eax & 0xFF;
    switch (ah) {
    case 0x25: {
        // Once the vector is set no handler of the old one is still running.
        std::lock_guard interrupts(InterruptLock());
        VectorTable &t = Table();
        std::lock_guard lock(t.mutex);
        t.vector[al] = FarPtr{r.edx, s.ds};
        break;
    }
    case 0x35: {
        VectorTable &t = Table();
        std::lock_guard lock(t.mutex);
        r.ebx = t.vector[al].offset;
        s.es = t.vector[al].selector;
        break;
    }
    case 0x2A:
    case 0x2C: {
        auto now = std::chrono::system_clock::now();
        std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&seconds, &local);
        if (ah == 0x2A) {
            SetLow16(r.ecx, uint32_t(local.tm_year + 1900));
            SetLow16(r.edx, uint32_t(local.tm_mon + 1) << 8 | uint32_t(local.tm_mday));
            r.eax = (r.eax & 0xFFFFFF00u) | uint32_t(local.tm_wday);
        } else {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
            SetLow16(r.ecx, uint32_t(local.tm_hour) << 8 | uint32_t(local.tm_min));
            SetLow16(r.edx, uint32_t(local.tm_sec) << 8 | uint32_t(ms % 1000 / 10));
        }
        break;
    }
    default:
        break;
    }
}

} // namespace pc::detail

namespace pc
{

FarPtr CodePointer(void (*handler)())
{
    detail::VectorTable &t = detail::Table();
    std::lock_guard lock(t.mutex);
    return detail::Entry(t, handler);
}

} // namespace pc
