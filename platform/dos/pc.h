#pragma once
// The emulated PC the DOS flavour of the library runs on: the first megabyte of memory with
// the video window at 0xA0000, port I/O (VGA DAC and status, keyboard controller, interrupt
// controller), the BIOS, DOS and DPMI services reached by interrupt number, a keyboard that
// raises IRQ 1 asynchronously, the clock and the console.
//
// Every call is safe from any thread. Memory returned by Linear() is plain memory: the program
// writes it directly, as it would write video memory; the display only ever sees copies taken
// at the program's own calls into this layer (FrameDone, port I/O, interrupts, Getch).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pc
{

// ---- Memory ---------------------------------------------------------------------------------

constexpr uint32_t MEMORY_SIZE = 0x100000; // the first megabyte
constexpr uint32_t VIDEO_WINDOW = 0xA0000; // 64 KiB window onto video memory
constexpr uint32_t VIDEO_WINDOW_SIZE = 0x10000;
constexpr uint32_t VIDEO_MEMORY_SIZE = 0x100000; // 1 MiB behind the window, in 64 KiB banks

// The byte at a linear address of the first megabyte; null at or beyond MEMORY_SIZE.
// The megabyte is one block: Linear(a) + n is Linear(a + n) while a + n < MEMORY_SIZE.
// A bank switch (VBE 4F05h) moves the whole block to another host address, where the window
// shows the new bank. Addresses taken before it still reach the same memory outside the window,
// but through them the window shows the bank selected before: take Linear again after a switch.
uint8_t *Linear(uint32_t address);
// The linear address of a pointer into the first megabyte, or 0xFFFFFFFF for any other pointer.
uint32_t LinearOf(const void *p);
// Real-mode segment:offset as a linear address.
constexpr uint32_t RealToLinear(uint16_t segment, uint16_t offset)
{
    return (uint32_t(segment) << 4) + offset;
}

// Video memory as the display adapter sees it (VIDEO_MEMORY_SIZE bytes); the window at
// 0xA0000 shows the 64 KiB bank selected last (mode 13h: bank 0, the 320x200 frame buffer).
uint8_t *VideoMemory();

// Copies n bytes from selector:offset; false (nothing copied) when the selector is not
// allocated or the range passes its limit.
bool FarCopy(void *dst, uint16_t selector, uint32_t offset, uint32_t n);
// Host address of selector:offset when n bytes from there lie within the selector's limit
// and inside the first megabyte, else null.
uint8_t *FarPointer(uint16_t selector, uint32_t offset, uint32_t n);

// ---- Registers and interrupts -----------------------------------------------------------

// The register block of a protected-mode interrupt call: eax, ebx, ecx, edx, esi, edi and
// the carry flag (nonzero: set), all 32-bit.
struct Regs {
    uint32_t eax, ebx, ecx, edx, esi, edi, cflag;
};
// The segment registers es, cs, ss, ds, fs, gs.
struct SegRegs {
    uint16_t es, cs, ss, ds, fs, gs;
};
// The real-mode call structure of DPMI function 0300h (50 bytes used of 52).
struct RealModeCall {
    uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
static_assert(sizeof(RealModeCall) == 52 && offsetof(RealModeCall, ss) == 48);

// The program's flat selectors: base 0, limit 4 GiB, offsets are linear addresses.
constexpr uint16_t CODE_SELECTOR = 0x000F;
constexpr uint16_t DATA_SELECTOR = 0x0017;
// The program's segment registers (cs CODE_SELECTOR, all others DATA_SELECTOR).
SegRegs CurrentSegments();

// A protected-mode interrupt through the extender, registers in and out (in and out may be
// the same block). Served: 10h (video BIOS: AH=00h set mode 03h or 13h, AH=0Fh get mode;
// VBE 4F00h, 4F01h, 4F02h, 4F03h, 4F05h, 4F06h), 21h (AH=25h/35h set/get the protected-mode
// vector of interrupt AL from DS:EDX / into ES:EBX, 2Ah date, 2Ch time) and 31h (DPMI 0000h,
// 0001h, 0007h, 0008h, 0100h, 0101h, 0300h). Buffers are given as ES:EDI with a selector;
// with DATA_SELECTOR, EDI is a linear address. DPMI 0300h finds its RealModeCall at ES:EDI
// that way, so the structure must lie in the first megabyte (a conventional-memory block,
// LinearOf for its address); the real-mode interrupt sees ES:DI as segment:offset.
// Anything else returns the registers unchanged. A DPMI error sets cflag with the code in AX.
void Int386(int number, const Regs &in, Regs &out);
void Int386x(int number, const Regs &in, Regs &out, SegRegs &segs);

// A far pointer to protected-mode code, as interrupt vectors hold it.
struct FarPtr {
    uint32_t offset;
    uint16_t selector;
    bool operator==(const FarPtr &) const = default;
};
// The far pointer by which int 21h AH=25h installs handler (the same one on every call).
FarPtr CodePointer(void (*handler)());

// Interrupt flag of the calling thread (cli / sti). While the program has interrupts off no
// IRQ is delivered. Inside an interrupt handler interrupts are off already and these do nothing.
void DisableInterrupts();
void EnableInterrupts();

// ---- Ports ------------------------------------------------------------------------------------

// 0x20 PIC command (0x20 = end of interrupt), 0x60 keyboard data, 0x61 system control (a rising
// bit 7 acknowledges the keyboard), 0x3C6 DAC pixel mask, 0x3C7 DAC read index, 0x3C8 DAC
// write index, 0x3C9 DAC data (6-bit red, green, blue; the index advances after blue),
// 0x3DA input status (bit 3 during vertical retrace, about 70 times a second). Other ports
// read 0xFF and ignore writes.
uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);

// ---- Keyboard -----------------------------------------------------------------------------

// Hands set-1 scan code bytes to the keyboard controller, as the keyboard would send them.
// They are delivered one by one on the keyboard's own thread: each raises IRQ 1, which calls
// the handler on interrupt 9's vector; the next byte follows once the handler has
// acknowledged the keyboard (port 0x61) and ended the interrupt (port 0x20).
void SendScanCodes(std::span<const uint8_t> codes);
// Waits until every byte sent so far has been handled, or the keyboard is held up by a
// handler that did not acknowledge or end its interrupt.
void WaitKeyboard();

// A key of the PC keyboard: its name in key scripts and its make and break bytes.
struct Key {
    const char *name;
    uint8_t make[6], makeLength;
    uint8_t brk[4], breakLength; // none for PAUSE
};
// The key of that name (any case), or null.
const Key *FindKey(std::string_view name);
std::span<const Key> Keys();

// ---- Frames -----------------------------------------------------------------------------------

// The program has completed a picture in video memory: the library's routines that copy a
// whole picture to the screen or clear it call this when they finish. Key scripts advance by frames, and
// PC_MAX_FRAMES counts them. A retrace the program waits for (a rising bit 3 at port 0x3DA) also ends a
// frame, unless a FrameDone came after the previous retrace.
void FrameDone();
// Frames completed so far.
int Frames();

// ---- Clock and console ------------------------------------------------------------------------

// Hundredths of a second of wall time since the program started; always 0 with
// PC_CLOCK=stopped.
int32_t Clock();
// One key without echo: the next key the keyboard BIOS has buffered, else the terminal's
// next key (raw mode) when standard input is a terminal, else the next byte of standard
// input; -1 at once at the end of input. Extended keys give 0 and then their scan code.
int Getch();
// Nonzero when Getch would not wait.
int Kbhit();

// ---- Machine control (tests) --------------------------------------------------------------------

// Back to the state after power-on: memory, vectors, DAC, text mode, VBE answers, keyboard;
// frame count 0. The key script, if any, is not replayed.
void Reset();

// How the VBE answers, for tests of its callers.
enum class VbeFault {
    None,
    BadSignature, // 4F00h writes "VEsa" instead of "VESA"
    Refuse,       // the given function (0 = every function) answers AL = 4Fh, AH = 01h
    Absent,       // no VBE: 4Fxxh leaves AX as it was
};
void SetVbeFault(VbeFault fault, uint16_t function = 0);
// The banks VBE 4F05h has selected since the last call, in order (the first 4096 of them),
// by the calling thread: its switches are the ones recorded from then on (from Reset's on
// before the first call).
std::vector<uint16_t> TakeBankSelections();

// The picture on screen, as the monitor shows it: rows top down, each pixel an index into
// the DAC colours (after the pixel mask).
struct Picture {
    int width = 0, height = 0;    // 0 x 0 in text mode
    std::vector<uint8_t> index;   // width * height
    uint8_t palette[256][3] = {}; // the DAC, 6-bit components scaled to 8 bits
};
Picture Screen();
// A DAC component as the monitor shows it: 6 bits to 8, 0 to 0 and 63 to 255.
constexpr uint8_t Dac8(uint8_t six)
{
    return uint8_t(((six & 0x3F) << 2) | ((six & 0x3F) >> 4));
}

} // namespace pc
