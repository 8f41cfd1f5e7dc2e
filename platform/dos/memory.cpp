// The first megabyte of the address space. Conventional memory and video memory are files in
// memory. The megabyte is mapped once per bank of video memory, each copy showing its bank at
// linear 0xA0000 and sharing everything else, so that a bank switch only picks another copy:
// no mapping changes, which cost far more than the 64 rows a bank holds.

#include "platform/dos/machine.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace pc::detail
{
namespace
{

constexpr size_t GUARD = 0x10000; // unmapped: a run past the megabyte faults at once
constexpr uint32_t BANKS = VIDEO_MEMORY_SIZE / VIDEO_WINDOW_SIZE;

struct AddressSpace {
    uint8_t *views[BANKS] = {}; // the megabyte with bank k in the window
    uint8_t *video = nullptr;
    std::atomic<uint8_t *> base{nullptr};
    std::atomic<uint32_t> bank{0};

    AddressSpace()
    {
        int memoryFile = memfd_create("conventional memory", MFD_CLOEXEC);
        int videoFile = memfd_create("video memory", MFD_CLOEXEC);
        if (memoryFile < 0 || videoFile < 0 || ftruncate(memoryFile, MEMORY_SIZE) != 0 ||
            ftruncate(videoFile, VIDEO_MEMORY_SIZE) != 0)
            Die("no memory");
        void *whole = mmap(nullptr, VIDEO_MEMORY_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, videoFile, 0);
        if (whole == MAP_FAILED)
            Die("no video memory");
        video = static_cast<uint8_t *>(whole);
        for (uint32_t k = 0; k < BANKS; ++k)
            views[k] = View(memoryFile, videoFile, k);
        close(memoryFile);
        close(videoFile);
        base = views[0];
    }

    // The megabyte over memoryFile with bank k of videoFile at the window, and its guard.
    static uint8_t *View(int memoryFile, int videoFile, uint32_t k)
    {
        void *space = mmap(nullptr, MEMORY_SIZE + GUARD, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (space == MAP_FAILED)
            Die("no address space");
        uint8_t *at = static_cast<uint8_t *>(space);
        if (mmap(at, MEMORY_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, memoryFile, 0) != at ||
            mmap(at + VIDEO_WINDOW, VIDEO_WINDOW_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                 videoFile, off_t(k) * VIDEO_WINDOW_SIZE) != at + VIDEO_WINDOW)
            Die("no video window");
        return at;
    }

    [[noreturn]] static void Die(const char *what)
    {
        std::fprintf(stderr, "pc: %s\n", what);
        std::abort();
    }
};

AddressSpace &Space()
{
    static AddressSpace *space = new AddressSpace; // never destroyed: used until the very end
    return *space;
}

} // namespace

uint8_t *Base()
{
    return Space().base.load(std::memory_order_acquire);
}

bool MapBank(uint32_t bank)
{
    if (bank >= BANKS)
        return false;
    AddressSpace &s = Space();
    s.bank.store(bank, std::memory_order_relaxed);
    s.base.store(s.views[bank], std::memory_order_release);
    return true;
}

void ClearMemory()
{
    uint8_t *base = Base();
    std::memset(base, 0, VIDEO_WINDOW);
    std::memset(base + VIDEO_WINDOW + VIDEO_WINDOW_SIZE, 0, MEMORY_SIZE - VIDEO_WINDOW - VIDEO_WINDOW_SIZE);
    std::memset(Space().video, 0, VIDEO_MEMORY_SIZE);
}

} // namespace pc::detail

namespace pc
{

uint8_t *Linear(uint32_t address)
{
    detail::EnsureBooted(); // one load once the machine is on
    return address < MEMORY_SIZE ? detail::Base() + address : nullptr;
}

uint32_t LinearOf(const void *p)
{
    detail::EnsureBooted();
    auto at = reinterpret_cast<uintptr_t>(p);
    for (uint8_t *view : detail::Space().views) {
        auto base = reinterpret_cast<uintptr_t>(view);
        if (at >= base && at - base < MEMORY_SIZE)
            return uint32_t(at - base);
    }
    return 0xFFFFFFFFu;
}

uint8_t *VideoMemory()
{
    detail::EnsureBooted();
    return detail::Space().video;
}

} // namespace pc
