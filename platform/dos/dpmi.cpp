// The DPMI host (int 31h): descriptors with base and limit, conventional-memory blocks, and
// the simulation of real-mode interrupts.

#include "platform/dos/machine.h"

#include <cstring>
#include <map>
#include <vector>

namespace pc::detail
{
namespace
{

// DPMI error codes in AX when the carry flag is set.
constexpr uint16_t ERR_UNSUPPORTED = 0x8001, ERR_NO_DESCRIPTOR = 0x8011, ERR_INVALID_VALUE = 0x8021,
                   ERR_INVALID_SELECTOR = 0x8022, DOS_NO_MEMORY = 0x0008, DOS_BAD_BLOCK = 0x0009;

constexpr int DESCRIPTORS = 8192;
// Conventional memory handed out by 0100h: from 1000:0 up to the video window.
constexpr uint32_t FIRST_FREE_PARAGRAPH = 0x1000, END_PARAGRAPH = VIDEO_WINDOW >> 4;

struct Descriptor {
    enum Kind : uint8_t { Free, Fixed, Allocated, DosBlock } kind = Free;
    uint32_t base = 0, limit = 0;
};

struct Host {
    std::mutex mutex;
    std::vector<Descriptor> table = std::vector<Descriptor>(DESCRIPTORS);
    std::map<uint32_t, uint32_t> blocks;  // first paragraph -> paragraphs
    std::map<uint16_t, uint32_t> blockOf; // selector -> first paragraph

    Host() { Reset(); }
    void Reset()
    {
        table.assign(DESCRIPTORS, Descriptor{});
        table[CODE_SELECTOR >> 3] = {Descriptor::Fixed, 0, 0xFFFFFFFF};
        table[DATA_SELECTOR >> 3] = {Descriptor::Fixed, 0, 0xFFFFFFFF};
        blocks.clear();
        blockOf.clear();
    }
    static uint16_t Selector(int index) { return uint16_t(index << 3 | 7); }
    Descriptor *Find(uint16_t selector)
    {
        int index = selector >> 3;
        if ((selector & 7) != 7 || index >= DESCRIPTORS || table[index].kind == Descriptor::Free)
            return nullptr;
        return &table[index];
    }
    int AllocateRun(int count)
    {
        for (int first = 1, run = 0; first + run < DESCRIPTORS;) {
            if (table[first + run].kind != Descriptor::Free) {
                first += run + 1;
                run = 0;
            } else if (++run == count) {
                return first;
            }
        }
        return -1;
    }
    // First fit; returns the paragraph or 0, and the largest free block.
    uint32_t AllocateBlock(uint32_t paragraphs, uint32_t &largest)
    {
        largest = 0;
        uint32_t at = FIRST_FREE_PARAGRAPH;
        for (auto it = blocks.begin();; ++it) {
            uint32_t end = it == blocks.end() ? END_PARAGRAPH : it->first;
            uint32_t gap = end - at;
            if (gap >= paragraphs) {
                blocks[at] = paragraphs;
                return at;
            }
            largest = std::max(largest, gap);
            if (it == blocks.end())
                return 0;
            at = it->first + it->second;
        }
    }
};

Host &TheHost()
{
    static Host *host = new Host;
    return *host;
}

void SetAx(Regs &r, uint16_t ax)
{
    r.eax = (r.eax & 0xFFFF0000u) | ax;
}
void Refuse(Regs &r, uint16_t code)
{
    SetAx(r, code);
    r.cflag = 1;
}
uint32_t Join(uint32_t high, uint32_t low)
{
    return (high & 0xFFFF) << 16 | (low & 0xFFFF);
}

// The interrupts a real-mode call can reach: the video BIOS and the DOS date, time and
// real-mode vectors. Anything else returns at once, as through an IRET.
void RealModeInterrupt(int number, RealModeCall &c)
{
    if (number == 0x10) {
        BiosRegs b{c.eax,
                   c.ebx,
                   c.ecx,
                   c.edx,
                   c.edi,
                   int64_t(RealToLinear(c.es, uint16_t(c.edi))),
                   (c.flags & 1) != 0};
        VideoBios(b);
        c.eax = b.eax, c.ebx = b.ebx, c.ecx = b.ecx, c.edx = b.edx, c.edi = b.edi;
        c.flags = uint16_t((c.flags & ~1u) | (b.carry ? 1 : 0));
    } else if (number == 0x21) {
        uint8_t ah = (c.eax >> 8) & 0xFF, al = c.eax & 0xFF;
        uint8_t *vector = Base() + al * 4;
        if (ah == 0x25) {
            uint16_t v[2] = {uint16_t(c.edx), c.ds};
            std::memcpy(vector, v, 4);
        } else if (ah == 0x35) {
            uint16_t v[2];
            std::memcpy(v, vector, 4);
            c.ebx = (c.ebx & 0xFFFF0000u) | v[0];
            c.es = v[1];
        } else if (ah == 0x2A || ah == 0x2C) {
            Regs r{c.eax, c.ebx, c.ecx, c.edx, c.esi, c.edi, 0};
            SegRegs s{};
            Dos(r, s);
            c.eax = r.eax, c.ecx = r.ecx, c.edx = r.edx;
        }
    }
}

} // namespace

int64_t SelectorLinear(uint16_t selector, uint32_t offset, uint32_t n)
{
    Host &h = TheHost();
    std::lock_guard lock(h.mutex);
    const Descriptor *d = h.Find(selector);
    if (!d || n == 0 || offset > d->limit || n - 1 > d->limit - offset)
        return -1;
    return int64_t(d->base) + offset;
}

int64_t BiosBuffer(const BiosRegs &r)
{
    // Called by a function before it changes EDI.
    return r.selector >= 0 ? SelectorLinear(uint16_t(r.selector), r.edi, 1) : r.buffer;
}

void ResetDpmi()
{
    Host &h = TheHost();
    std::lock_guard lock(h.mutex);
    h.Reset();
}

void Dpmi(Regs &r, SegRegs &s)
{
    Host &h = TheHost();
    uint16_t function = r.eax & 0xFFFF;
    r.cflag = 0;
    if (function == 0x0300) {
        int64_t at = SelectorLinear(s.es, r.edi, 50);
        if (at < 0 || at + 50 > MEMORY_SIZE)
            return Refuse(r, ERR_INVALID_SELECTOR);
        RealModeCall call;
        std::memcpy(&call, Base() + at, 50);
        RealModeInterrupt(r.ebx & 0xFF, call);
        std::memcpy(Base() + at, &call, 50);
        return;
    }

    std::lock_guard lock(h.mutex);
    switch (function) {
    case 0x0000: { // allocate CX descriptors: base 0, limit 0
        int count = r.ecx & 0xFFFF;
        if (count == 0)
            return Refuse(r, ERR_INVALID_VALUE);
        int first = h.AllocateRun(count);
        if (first < 0)
            return Refuse(r, ERR_NO_DESCRIPTOR);
        for (int i = 0; i < count; ++i)
            h.table[first + i] = {Descriptor::Allocated, 0, 0};
        return SetAx(r, Host::Selector(first));
    }
    case 0x0001: { // free descriptor BX
        Descriptor *d = h.Find(uint16_t(r.ebx));
        if (!d || d->kind != Descriptor::Allocated)
            return Refuse(r, ERR_INVALID_SELECTOR);
        *d = Descriptor{};
        return;
    }
    case 0x0007:   // set the base of BX to CX:DX
    case 0x0008: { // set the limit of BX to CX:DX
        Descriptor *d = h.Find(uint16_t(r.ebx));
        if (!d || d->kind == Descriptor::Fixed)
            return Refuse(r, ERR_INVALID_SELECTOR);
        uint32_t value = Join(r.ecx, r.edx);
        if (function == 0x0007) {
            d->base = value;
        } else {
            // Beyond a megabyte the limit counts pages: its low 12 bits must be set.
            if (value >= 0x100000 && (value & 0xFFF) != 0xFFF)
                return Refuse(r, ERR_INVALID_VALUE);
            d->limit = value;
        }
        return;
    }
    case 0x0100: { // allocate BX paragraphs of conventional memory: AX segment, DX selector
        uint32_t paragraphs = r.ebx & 0xFFFF, largest = 0;
        if (paragraphs == 0)
            return Refuse(r, DOS_NO_MEMORY);
        int index = h.AllocateRun(1);
        uint32_t at = index < 0 ? 0 : h.AllocateBlock(paragraphs, largest);
        if (!at) {
            r.ebx = (r.ebx & 0xFFFF0000u) | largest;
            return Refuse(r, index < 0 ? ERR_NO_DESCRIPTOR : DOS_NO_MEMORY);
        }
        h.table[index] = {Descriptor::DosBlock, at << 4, paragraphs * 16 - 1};
        uint16_t selector = Host::Selector(index);
        h.blockOf[selector] = at;
        SetAx(r, uint16_t(at));
        r.edx = (r.edx & 0xFFFF0000u) | selector;
        return;
    }
    case 0x0101: { // free the block of selector DX
        auto it = h.blockOf.find(uint16_t(r.edx));
        if (it == h.blockOf.end())
            return Refuse(r, DOS_BAD_BLOCK);
        h.blocks.erase(it->second);
        h.table[it->first >> 3] = Descriptor{};
        h.blockOf.erase(it);
        return;
    }
    default:
        return Refuse(r, ERR_UNSUPPORTED);
    }
}

} // namespace pc::detail

namespace pc
{

SegRegs CurrentSegments()
{
    return SegRegs{DATA_SELECTOR, CODE_SELECTOR, DATA_SELECTOR, DATA_SELECTOR, DATA_SELECTOR, DATA_SELECTOR};
}

uint8_t *FarPointer(uint16_t selector, uint32_t offset, uint32_t n)
{
    int64_t at = detail::SelectorLinear(selector, offset, n);
    if (at < 0 || at + n > MEMORY_SIZE)
        return nullptr;
    return detail::Base() + at;
}

bool FarCopy(void *dst, uint16_t selector, uint32_t offset, uint32_t n)
{
    if (n == 0)
        return true;
    const uint8_t *from = FarPointer(selector, offset, n);
    if (!from || !dst)
        return false;
    std::memcpy(dst, from, n);
    return true;
}

} // namespace pc
