// The VESA BIOS extension (int 10h, AH = 4Fh): three 256-colour modes on 1 MiB of video memory
// seen through window A at A000h, 64 KiB granularity. Results in AX: AL = 4Fh when the
// function exists, AH = 0 on success and 1 (or 2, 3) when it fails.
//   4F00h controller information (512 bytes at ES:DI)   4F01h mode information (256 bytes)
//   4F02h set mode BX (bit 15: keep memory)              4F03h current mode in BX
//   4F05h BH=0: select bank DX of window BL; BH=1: the bank in DX
//   4F06h scan-line length: BL=0 set CX pixels, 1 get, 2 set CX bytes, 3 get the maximum

#include "platform/dos/machine.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>

namespace pc::detail
{
namespace
{

struct VbeMode {
    uint16_t number, width, height;
};
constexpr uint32_t MAX_BANKS_RECORDED = 4096;
constexpr VbeMode MODES[] = {{0x100, 640, 400}, {0x101, 640, 480}, {0x103, 800, 600}};

// The video ROM holds the strings and the mode list the information block points at.
constexpr uint16_t ROM_SEGMENT = 0xC000, OEM_OFFSET = 0x0100, LIST_OFFSET = 0x0120;
constexpr char OEM_NAME[] = "PC VGA";

constexpr uint16_t OK = 0x004F, FAILED = 0x014F, UNSUPPORTED = 0x024F, INVALID_IN_MODE = 0x034F;

// The banks selected by one thread, written without a lock: a switch comes several times a
// frame, and a locked operation there waits for all the rows stored before it.
struct BankLog {
    std::atomic<std::thread::id> thread;
    std::atomic<uint32_t> count{0};
    std::atomic<uint16_t> banks[MAX_BANKS_RECORDED] = {};
};
BankLog &Banks()
{
    static BankLog *log = new BankLog;
    return *log;
}
// Set while a fault is asked for: the switch then goes the locked way, past the fault.
std::atomic<bool> faulted{false};

void RecordBank(uint16_t bank)
{
    BankLog &log = Banks();
    if (log.thread.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    uint32_t n = log.count.load(std::memory_order_relaxed);
    if (n < MAX_BANKS_RECORDED) {
        log.banks[n].store(bank, std::memory_order_relaxed);
        log.count.store(n + 1, std::memory_order_release);
    }
}

const VbeMode *FindMode(uint32_t number)
{
    for (const VbeMode &m : MODES)
        if (m.number == number)
            return &m;
    return nullptr;
}

void Put16(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t *p, uint32_t v)
{
    Put16(p, v), Put16(p + 2, v >> 16);
}

// The caller's buffer of n bytes at ES:DI, or null when it does not lie in the first megabyte.
uint8_t *Buffer(const BiosRegs &r, uint32_t n)
{
    int64_t at = BiosBuffer(r);
    return at >= 0 && at + n <= MEMORY_SIZE ? Linear(uint32_t(at)) : nullptr;
}

void SetAx(BiosRegs &r, uint16_t ax)
{
    r.eax = (r.eax & 0xFFFF0000u) | ax;
}
void SetLow16(uint32_t &reg, uint32_t v)
{
    reg = (reg & 0xFFFF0000u) | (v & 0xFFFF);
}

void ControllerInfo(BiosRegs &r, bool badSignature)
{
    uint8_t *b = Buffer(r, 512);
    if (!b)
        return SetAx(r, FAILED);
    std::memset(b, 0, 512);
    std::memcpy(b, badSignature ? "VEsa" : "VESA", 4);
    Put16(b + 4, 0x0102);
    Put32(b + 6, uint32_t(ROM_SEGMENT) << 16 | OEM_OFFSET);
    Put32(b + 10, 0); // fixed 6-bit DAC
    Put32(b + 14, uint32_t(ROM_SEGMENT) << 16 | LIST_OFFSET);
    Put16(b + 18, VIDEO_MEMORY_SIZE >> 16);
    SetAx(r, OK);
}

void ModeInfo(BiosRegs &r)
{
    const VbeMode *m = FindMode(r.ecx & 0x3FFF);
    uint8_t *b = Buffer(r, 256);
    if (!m || !b)
        return SetAx(r, FAILED);
    std::memset(b, 0, 256);
    Put16(b + 0, 0x001B); // supported, extended information, colour, graphics
    b[2] = 0x07;          // window A exists, readable, writable
    Put16(b + 4, 64);     // granularity and size in KiB
    Put16(b + 6, 64);
    Put16(b + 8, 0xA000);
    Put16(b + 16, m->width);
    Put16(b + 18, m->width);
    Put16(b + 20, m->height);
    b[22] = 8, b[23] = 16;                      // character cell
    b[24] = 1, b[25] = 8, b[26] = 1, b[27] = 4; // one plane, 8 bits, one bank, packed pixels
    b[29] = uint8_t(VIDEO_MEMORY_SIZE / (uint32_t(m->width) * m->height) - 1);
    b[30] = 1;
    SetAx(r, OK);
}

void ScanLine(BiosRegs &r)
{
    VideoState &v = Video();
    if (v.mode < 0x100)
        return SetAx(r, INVALID_IN_MODE);
    uint8_t bl = r.ebx & 0xFF;
    uint32_t cx = r.ecx & 0xFFFF;
    if (bl == 0 || bl == 2) {
        uint32_t bytes = cx < uint32_t(v.width) ? uint32_t(v.width) : cx;
        if (bytes > 0x7FFF || bytes * uint32_t(v.height) > VIDEO_MEMORY_SIZE)
            return SetAx(r, UNSUPPORTED);
        v.pitch = bytes;
    } else if (bl == 3) {
        uint32_t most = VIDEO_MEMORY_SIZE / uint32_t(v.height);
        SetLow16(r.ebx, most > 0x7FFF ? 0x7FFF : most);
        SetLow16(r.ecx, most > 0x7FFF ? 0x7FFF : most);
        return SetAx(r, OK);
    } else if (bl != 1) {
        return SetAx(r, FAILED);
    }
    SetLow16(r.ebx, v.pitch);
    SetLow16(r.ecx, v.pitch);
    SetLow16(r.edx, VIDEO_MEMORY_SIZE / v.pitch);
    SetAx(r, OK);
}

void Window(BiosRegs &r)
{
    VideoState &v = Video();
    uint8_t bh = (r.ebx >> 8) & 0xFF, bl = r.ebx & 0xFF;
    if (bl != 0)
        return SetAx(r, FAILED); // there is no window B
    if (bh == 1) {
        SetLow16(r.edx, v.bank.load(std::memory_order_relaxed));
        return SetAx(r, OK);
    }
    if (bh != 0 || !MapBank(r.edx & 0xFFFF))
        return SetAx(r, FAILED);
    v.bank.store(r.edx & 0xFFFF, std::memory_order_relaxed);
    RecordBank(uint16_t(r.edx));
    SetAx(r, OK);
}

} // namespace

void ResetVbe()
{
    std::lock_guard lock(VideoMutex());
    Video().fault = VbeFault::None;
    faulted.store(false, std::memory_order_relaxed);
    Banks().thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    Banks().count.store(0, std::memory_order_relaxed);
    uint8_t *rom = Linear(RealToLinear(ROM_SEGMENT, 0));
    std::memset(rom, 0, 0x200);
    std::memcpy(rom + OEM_OFFSET, OEM_NAME, sizeof OEM_NAME);
    uint8_t *list = rom + LIST_OFFSET;
    for (const VbeMode &m : MODES)
        Put16(list, m.number), list += 2;
    Put16(list, 0xFFFF);
}

void Vbe(BiosRegs &r)
{
    uint16_t ax = r.eax & 0xFFFF;
    // The window function touches only atomics: no lock.
    if (ax == 0x4F05 && !faulted.load(std::memory_order_relaxed))
        return Window(r);
    std::lock_guard lock(VideoMutex());
    VideoState &v = Video();
    if (v.fault == VbeFault::Absent)
        return;
    if (v.fault == VbeFault::Refuse && (v.faultFunction == 0 || v.faultFunction == ax))
        return SetAx(r, FAILED);
    switch (ax) {
    case 0x4F00:
        return ControllerInfo(r, v.fault == VbeFault::BadSignature);
    case 0x4F01:
        return ModeInfo(r);
    case 0x4F02: {
        uint32_t number = r.ebx & 0x3FFF;
        bool clear = !(r.ebx & 0x8000);
        if (r.ebx & 0x4000)
            return SetAx(r, FAILED); // no linear frame buffer
        if (const VbeMode *m = FindMode(number))
            SetMode(m->number, m->width, m->height, clear);
        else if (number == 0x03 || number == 0x13)
            SetMode(int(number), number == 0x13 ? 320 : 0, number == 0x13 ? 200 : 0, clear);
        else
            return SetAx(r, FAILED);
        return SetAx(r, OK);
    }
    case 0x4F03:
        SetLow16(r.ebx, uint32_t(v.mode));
        return SetAx(r, OK);
    case 0x4F05: // only when a fault is set
        return Window(r);
    case 0x4F06:
        return ScanLine(r);
    default:
        return; // AL stays the function number: not supported
    }
}

} // namespace pc::detail

namespace pc
{

std::vector<uint16_t> TakeBankSelections()
{
    detail::BankLog &log = detail::Banks();
    log.thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    uint32_t n = log.count.load(std::memory_order_acquire);
    std::vector<uint16_t> banks(n);
    for (uint32_t i = 0; i < n; ++i)
        banks[i] = log.banks[i].load(std::memory_order_relaxed);
    log.count.store(0, std::memory_order_relaxed);
    return banks;
}

void SetVbeFault(VbeFault fault, uint16_t function)
{
    std::lock_guard lock(detail::VideoMutex());
    detail::Video().fault = fault;
    detail::Video().faultFunction = function;
    detail::faulted.store(fault != VbeFault::None, std::memory_order_relaxed);
}

} // namespace pc
