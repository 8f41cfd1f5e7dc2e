// The machine as a whole: power-on, the settings taken from the environment, the dispatch of
// ports and interrupts, frames, the display back end and the end of the run.

#include "platform/dos/machine.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace pc::detail
{
namespace
{

constexpr int HEADLESS_MAX_FRAMES = 1000;
constexpr int STOPPED_STATUS = 3; // exit status of a run that PC_MAX_FRAMES ended

std::atomic<bool> booted{false};
std::mutex bootMutex;
thread_local bool booting = false;

std::atomic<int> frames{0};
std::atomic<bool> frameDoneSinceRetrace{false};

std::atomic<Display *> display{nullptr};
std::atomic<bool> displayTried{false};

std::string Env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// A whole number from the environment; fallback when unset, a message when malformed.
int EnvNumber(const char *name, int fallback, int low, int high)
{
    std::string text = Env(name);
    if (text.empty())
        return fallback;
    char *end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high) {
        std::fprintf(stderr, "pc: %s=%s is not a number from %d to %d; ignored\n", name, text.c_str(), low,
                     high);
        return fallback;
    }
    return int(value);
}

// PC_PACE: "refresh" (the monitor's 70 Hz), "off", or a number of pictures a second.
int64_t PaceNs(bool window)
{
    std::string text = Env("PC_PACE");
    if (text.empty())
        return window ? REFRESH_NS : 0;
    if (text == "refresh")
        return REFRESH_NS;
    if (text == "off")
        return 0;
    char *end = nullptr;
    long rate = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || rate < 1 || rate > 100000) {
        std::fprintf(stderr, "pc: PC_PACE=%s is neither refresh, off nor a rate from 1 to 100000; %s\n",
                     text.c_str(), window ? "paced at the refresh" : "unpaced");
        return window ? REFRESH_NS : 0;
    }
    return 1000000000 / rate;
}

// A finished picture waits for the next refresh period (of the pace) when one was shown in
// this period already, as on a monitor whose retrace the video card waits for. The periods
// are those of the status port's retrace, so a program that waits for the retrace itself
// is not held up a second time.
void Pace()
{
    static std::atomic<int64_t> lastPeriod{-1};
    const int64_t pace = Config().paceNs;
    if (pace <= 0)
        return;
    using namespace std::chrono;
    int64_t now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    if (int64_t last = lastPeriod.load(); now / pace == last) {
        std::this_thread::sleep_until(steady_clock::time_point(nanoseconds((last + 1) * pace)));
        now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    }
    lastPeriod = now / pace;
}

void StopDisplay()
{
    if (Display *d = display.exchange(nullptr)) {
        d->Stop();
        delete d;
    }
}

void Shutdown()
{
    {
        std::lock_guard lock(VideoMutex());
        if (Video().width > 0)
            CaptureOnLeave();
    }
    StopDisplay();
    StopKeyboard();
}

void PowerOn()
{
    ClearMemory();
    ResetDpmi();
    ResetVectors();
    ResetConsole();
    ResetVideo();
    frames = 0;
    frameDoneSinceRetrace = false;
}

void CountFrame()
{
    int frame = ++frames;
    PlayScript(frame);
    int most = Config().maxFrames;
    if (most > 0 && frame >= most) {
        std::fflush(stdout);
        std::fprintf(stderr, "pc: stopped after %d frames (PC_MAX_FRAMES)\n", frame);
        std::exit(STOPPED_STATUS);
    }
}

} // namespace

void EnsureBooted()
{
    if (booted.load(std::memory_order_acquire) || booting)
        return;
    {
        std::lock_guard lock(bootMutex);
        if (booted.load(std::memory_order_relaxed))
            return;
        booting = true;
        std::string error;
        if (!LoadScript(Config().keys, error))
            Fail("PC_KEYS: " + error);
        ResetKeyboard();
        PowerOn();
        std::atexit(Shutdown);
        booting = false;
        booted.store(true, std::memory_order_release);
    }
    // The script's first steps come before the program could install a handler of its own.
    PlayScript(0);
}

const Settings &Config()
{
    static const Settings *settings = [] {
        auto *s = new Settings;
        std::string video = Env("PC_VIDEO");
        bool hasDisplay = !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
        if (video.empty())
            s->sdl = hasDisplay;
        else if (video == "sdl")
            s->sdl = true;
        else if (video != "headless")
            std::fprintf(stderr, "pc: PC_VIDEO=%s is neither sdl nor headless; running headless\n",
                         video.c_str());
        s->scale = EnvNumber("PC_SCALE", 0, 1, 16);
        s->maxFrames = EnvNumber("PC_MAX_FRAMES", s->sdl ? 0 : HEADLESS_MAX_FRAMES, 0, 1 << 30);
        s->keys = Env("PC_KEYS");
        s->snapshot = Env("PC_SNAPSHOT");
        std::string clock = Env("PC_CLOCK");
        s->clockStopped = clock == "stopped";
        s->paceNs = PaceNs(s->sdl);
        if (!clock.empty() && clock != "stopped" && clock != "running")
            std::fprintf(stderr, "pc: PC_CLOCK=%s is neither running nor stopped; the clock runs\n",
                         clock.c_str());
        return s;
    }();
    return *settings;
}

void Fail(const std::string &message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "pc: %s\n", message.c_str());
    std::exit(2);
}

Display *CurrentDisplay()
{
    return display.load(std::memory_order_acquire);
}

void OfferPicture()
{
    Display *d = CurrentDisplay();
    if (!d || InInterrupt() || !d->WantsPicture())
        return;
    std::lock_guard lock(VideoMutex());
    d->Show(CaptureLocked());
}

void NotifyMode(int width, int height)
{
    if (width > 0 && Config().sdl && !displayTried.exchange(true)) {
        std::unique_ptr<Display> opened = OpenSdlDisplay(Config().scale, width, height);
        if (!opened)
            std::fprintf(stderr, "pc: no window can be opened; the picture is not shown\n");
        display = opened.release();
        // The graphics driver, set up by now, registers exit handlers of its own; those run
        // after this one, so the window is gone before the driver's state is.
        if (display)
            std::atexit(StopDisplay);
    }
    if (Display *d = CurrentDisplay()) {
        d->ModeChanged(width, height);
        std::lock_guard lock(VideoMutex());
        d->Show(CaptureLocked());
    }
}

void CaptureOnLeave()
{
    const std::string &file = Config().snapshot;
    if (file.empty())
        return;
    std::lock_guard lock(VideoMutex());
    if (!WritePng(file, CaptureLocked()))
        std::fprintf(stderr, "pc: cannot write the snapshot %s\n", file.c_str());
}

void OnRetrace()
{
    if (!frameDoneSinceRetrace.exchange(false))
        CountFrame();
}

} // namespace pc::detail

namespace pc
{

using namespace detail;

uint8_t In(uint16_t port)
{
    EnsureBooted();
    switch (port) {
    case 0x20:
    case 0x60:
    case 0x61:
        return KeyboardIn(port);
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
        return DacIn(port);
    case 0x3DA:
        return StatusIn();
    default:
        return 0xFF;
    }
}

void Out(uint16_t port, uint8_t value)
{
    EnsureBooted();
    switch (port) {
    case 0x20:
    case 0x61:
        return KeyboardOut(port, value);
    case 0x3C6:
    case 0x3C7:
    case 0x3C8:
    case 0x3C9:
        return DacOut(port, value);
    default:
        return;
    }
}

void Int386x(int number, const Regs &in, Regs &out, SegRegs &segs)
{
    EnsureBooted();
    if (number == 0x10) {
        // Register by register: the caller has just stored them one at a time, and a copy of
        // the whole block in wide moves would first wait for all those stores to land. Bank
        // switches come this way several times a frame.
        BiosRegs b{in.eax, in.ebx, in.ecx, in.edx, in.edi, -1, in.cflag != 0, segs.es};
        uint32_t esi = in.esi;
        VideoBios(b);
        out.eax = b.eax, out.ebx = b.ebx, out.ecx = b.ecx, out.edx = b.edx, out.esi = esi, out.edi = b.edi;
        out.cflag = b.carry;
        return;
    }
    Regs r = in;
    switch (number) {
    case 0x21:
        Dos(r, segs);
        break;
    case 0x31:
        Dpmi(r, segs);
        break;
    default:
        break;
    }
    out = r;
}

void Int386(int number, const Regs &in, Regs &out)
{
    SegRegs segs = CurrentSegments();
    Int386x(number, in, out, segs);
}

void FrameDone()
{
    EnsureBooted();
    if (InInterrupt())
        return;
    Pace();
    OfferPicture();
    CountFrame();
    frameDoneSinceRetrace = true;
}

int Frames()
{
    return frames.load();
}

void Reset()
{
    EnsureBooted();
    WaitKeyboard();
    ResetKeyboard();
    std::lock_guard lock(VideoMutex());
    PowerOn();
}

} // namespace pc
