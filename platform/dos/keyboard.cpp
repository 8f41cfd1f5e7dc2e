// The keyboard controller and the interrupt controller's IRQ 1, on the keyboard's own thread.
//   0x60 keyboard data   read: the byte the keyboard sent last
//   0x61 system control  read/write; bit 7 rising acknowledges the byte to the keyboard
//   0x20 PIC command     0x20 (or 0x61, specific for IRQ 1) ends the interrupt
// Each byte raises IRQ 1: the handler on interrupt 9's vector runs with the interrupt lock
// held. The next byte waits until the handler has acknowledged it and ended the interrupt.

#include "platform/dos/machine.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace pc::detail
{
namespace
{

thread_local bool inInterrupt = false;
thread_local int interruptsOff = 0; // DisableInterrupts nesting of the program's thread

struct Controller {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<uint8_t> queue;
    uint8_t data = 0, control = 0;
    bool acknowledged = true, ended = true;
    bool busy = false, stop = false;
    std::thread thread;

    bool Ready() const { return acknowledged && ended; }

    void Run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || (!queue.empty() && Ready()); });
            if (stop)
                return;
            data = queue.front();
            queue.pop_front();
            acknowledged = ended = false;
            busy = true;
            lock.unlock();
            {
                std::lock_guard interrupts(InterruptLock());
                if (void (*handler)() = VectorHandler(9)) {
                    inInterrupt = true;
                    handler();
                    inInterrupt = false;
                } else {
                    // A vector into nowhere: the byte is lost, as nothing could take it.
                    std::lock_guard relock(mutex);
                    acknowledged = ended = true;
                }
            }
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }
};

Controller &TheController()
{
    static Controller *controller = new Controller;
    return *controller;
}

} // namespace

std::recursive_mutex &InterruptLock()
{
    static std::recursive_mutex *lock = new std::recursive_mutex;
    return *lock;
}

bool InInterrupt()
{
    return inInterrupt;
}

uint8_t KeyboardIn(uint16_t port)
{
    Controller &c = TheController();
    std::lock_guard lock(c.mutex);
    if (port == 0x60)
        return c.data;
    if (port == 0x61)
        return c.control;
    return 0x00; // 0x20: no request pending that a handler could see
}

void KeyboardOut(uint16_t port, uint8_t value)
{
    Controller &c = TheController();
    std::lock_guard lock(c.mutex);
    if (port == 0x61) {
        if ((value & 0x80) && !(c.control & 0x80))
            c.acknowledged = true;
        c.control = value;
    } else if (port == 0x20 && (value == 0x20 || value == 0x61)) {
        c.ended = true;
    }
    c.changed.notify_all();
}

void ResetKeyboard()
{
    Controller &c = TheController();
    std::unique_lock lock(c.mutex);
    c.queue.clear();
    c.changed.wait(lock, [&] { return !c.busy || c.stop; });
    c.acknowledged = c.ended = true;
    c.data = c.control = 0;
}

void StopKeyboard()
{
    Controller &c = TheController();
    {
        std::lock_guard lock(c.mutex);
        c.stop = true;
        c.changed.notify_all();
    }
    if (c.thread.joinable()) {
        if (c.thread.get_id() == std::this_thread::get_id())
            c.thread.detach();
        else
            c.thread.join();
    }
}

} // namespace pc::detail

namespace pc
{

void DisableInterrupts()
{
    if (detail::inInterrupt)
        return;
    detail::InterruptLock().lock();
    ++detail::interruptsOff;
}

void EnableInterrupts()
{
    if (detail::inInterrupt || detail::interruptsOff == 0)
        return;
    --detail::interruptsOff;
    detail::InterruptLock().unlock();
}

void SendScanCodes(std::span<const uint8_t> codes)
{
    detail::EnsureBooted();
    detail::Controller &c = detail::TheController();
    std::lock_guard lock(c.mutex);
    if (c.stop)
        return;
    if (!c.thread.joinable())
        c.thread = std::thread([&c] { c.Run(); });
    c.queue.insert(c.queue.end(), codes.begin(), codes.end());
    c.changed.notify_all();
}

void WaitKeyboard()
{
    // A handler, or a program with interrupts off, would wait for itself.
    if (detail::inInterrupt || detail::interruptsOff > 0)
        return;
    detail::Controller &c = detail::TheController();
    std::unique_lock lock(c.mutex);
    c.changed.wait(lock, [&] { return c.stop || (!c.busy && (c.queue.empty() || !c.Ready())); });
}

} // namespace pc
