#pragma once
// What the parts of the emulated PC share among themselves; not for the library.

#include "platform/dos/pc.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pc::detail
{

// ---- memory.cpp: the address space and the window onto video memory
uint8_t *Base(); // linear 0
// Points the 64 KiB window at bank (in 64 KiB units); false beyond video memory.
bool MapBank(uint32_t bank);
void ClearMemory();

// ---- dpmi.cpp: descriptors and conventional memory (int 31h)
void Dpmi(Regs &r, SegRegs &s);
void ResetDpmi();
// Linear address of selector:offset with n bytes inside the limit, or -1.
int64_t SelectorLinear(uint16_t selector, uint32_t offset, uint32_t n);

// ---- vga.cpp / vbe.cpp / dac.cpp: the display adapter and the video BIOS
// The monitor's refresh in the modes the library sets (70 Hz), and its retrace within it.
constexpr int64_t REFRESH_NS = 1000000000 / 70;
constexpr int64_t RETRACE_NS = REFRESH_NS / 16;
struct BiosRegs { // what a video BIOS call sees, whichever mode it was called from
    uint32_t eax, ebx, ecx, edx, edi;
    int64_t buffer; // linear address of ES:DI (real mode) or ES:EDI (protected mode); -1: none
    bool carry;
    // From protected mode: ES, whose descriptor gives the buffer's address only when a
    // function takes a buffer (most calls, bank switches above all, take none); -1 when
    // buffer is already the address.
    int32_t selector = -1;
};
// The address of the caller's buffer (ES:DI or ES:EDI), or -1.
int64_t BiosBuffer(const BiosRegs &r);
void VideoBios(BiosRegs &r);
// Sets a mode: geometry, bank 0, the default palette and, unless asked not to, cleared memory.
void SetMode(int mode, int width, int height, bool clear);
void Vbe(BiosRegs &r);
uint8_t DacIn(uint16_t port);
void DacOut(uint16_t port, uint8_t value);
uint8_t StatusIn();
void ResetVideo();
void ResetDac();
void ResetVbe();
// Called when the program leaves graphics mode or ends: the picture for PC_SNAPSHOT.
void CaptureOnLeave();

// Video state shared by vga.cpp, vbe.cpp and dac.cpp; guarded by VideoMutex().
struct VideoState {
    int mode = 3;              // BIOS mode number, or the VBE mode number in a VBE mode
    int width = 0, height = 0; // 0 in text mode
    uint32_t pitch = 0;        // bytes from one scan line to the next
    std::atomic<uint32_t> bank{0}; // also written by the lock-free bank switch
    uint8_t dac[256][3] = {};
    uint8_t mask = 0xFF;
    uint8_t writeIndex = 0, readIndex = 0, writeStep = 0, readStep = 0;
    uint8_t latch[3] = {};
    bool dacReading = false; // last index written was the read index
    VbeFault fault = VbeFault::None;
    uint16_t faultFunction = 0;
};
VideoState &Video();
std::recursive_mutex &VideoMutex();
// A copy of what the monitor shows; caller holds VideoMutex.
Picture CaptureLocked();
// The display may want a picture; offers one when it does (program thread).
void OfferPicture();
// The mode (and so the window size) changed.
void NotifyMode(int width, int height);
void DefaultPalette(uint8_t dac[256][3]);

// ---- dos.cpp: int 21h and the protected-mode vector table
void Dos(Regs &r, SegRegs &s);
void ResetVectors();
// The handler on an interrupt's vector; null when the vector points at no known code.
void (*VectorHandler(int number))();

// ---- keyboard.cpp: keyboard controller, interrupt controller, IRQ 1
uint8_t KeyboardIn(uint16_t port);
void KeyboardOut(uint16_t port, uint8_t value);
void ResetKeyboard();
void StopKeyboard();
bool InInterrupt(); // the calling thread is running an interrupt handler
// Held while a handler runs and while the program has interrupts off.
std::recursive_mutex &InterruptLock();

// ---- console.cpp: the keyboard BIOS (default interrupt 9 handler) and its buffer
void BiosKeyboardHandler();
void ResetConsole();

class Display;

// ---- machine.cpp
// Powers the machine on at the first call of the layer (and plays the key script's first steps).
void EnsureBooted();
void OnRetrace(); // the program saw the retrace begin
// The display back end, once started (null when headless).
Display *CurrentDisplay();
[[noreturn]] void Fail(const std::string &message);
// Environment settings, read once.
struct Settings {
    bool sdl = false;
    int scale = 0;             // 0: choose
    int maxFrames = 0;         // 0: no limit
    std::string keys;          // the key script
    std::string snapshot;      // PNG file
    bool clockStopped = false; // the C library clock stands still
    int64_t paceNs = 0;        // shortest time between two pictures shown; 0: unpaced
};
const Settings &Config();

// ---- back ends
class Display
{
public:
    virtual ~Display() = default;
    virtual void ModeChanged(int width, int height) = 0;
    virtual bool WantsPicture() = 0;
    virtual void Show(Picture &&picture) = 0;
    virtual void Stop() = 0;
};
// The window back end, its window open at the mode's size, or null when none can be opened.
std::unique_ptr<Display> OpenSdlDisplay(int scale, int width, int height);

// headless/script.cpp: the key script, played by frames
bool LoadScript(const std::string &text, std::string &error);
void PlayScript(int frame); // sends the steps due by frame, waits until handled
// headless/png.cpp
bool WritePng(const std::string &file, const Picture &picture);

} // namespace pc::detail
