// The first megabyte of the address space. Video memory is a file in memory mapped twice:
// whole, as the adapter sees it, and one 64 KiB bank of it at linear 0xA0000, so that a bank
// switch changes what the window shows without moving the window itself.

#include "platform/dos/machine.h"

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

struct AddressSpace {
    uint8_t *base = nullptr;
    uint8_t *video = nullptr;
    int videoFile = -1;
    uint32_t bank = 0;

    AddressSpace()
    {
        videoFile = memfd_create("video memory", MFD_CLOEXEC);
        if (videoFile < 0 || ftruncate(videoFile, VIDEO_MEMORY_SIZE) != 0)
            Die("no video memory");
        void *space =
            mmap(nullptr, MEMORY_SIZE + GUARD, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        void *whole = mmap(nullptr, VIDEO_MEMORY_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, videoFile, 0);
        if (space == MAP_FAILED || whole == MAP_FAILED)
            Die("no address space");
        base = static_cast<uint8_t *>(space);
        video = static_cast<uint8_t *>(whole);
        if (mprotect(base + MEMORY_SIZE, GUARD, PROT_NONE) != 0 || !Map(0))
            Die("no video window");
    }

    bool Map(uint32_t to)
    {
        void *at = mmap(base + VIDEO_WINDOW, VIDEO_WINDOW_SIZE, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_FIXED, videoFile, off_t(to) * VIDEO_WINDOW_SIZE);
        if (at != base + VIDEO_WINDOW)
            return false;
        bank = to;
        return true;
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

std::mutex bankMutex;

} // namespace

uint8_t *Base()
{
    return Space().base;
}

bool MapBank(uint32_t bank)
{
    if (bank >= VIDEO_MEMORY_SIZE / VIDEO_WINDOW_SIZE)
        return false;
    std::lock_guard lock(bankMutex);
    AddressSpace &s = Space();
    return bank == s.bank || s.Map(bank);
}

void ClearMemory()
{
    AddressSpace &s = Space();
    std::memset(s.base, 0, VIDEO_WINDOW);
    std::memset(s.base + VIDEO_WINDOW + VIDEO_WINDOW_SIZE, 0, MEMORY_SIZE - VIDEO_WINDOW - VIDEO_WINDOW_SIZE);
    std::memset(s.video, 0, VIDEO_MEMORY_SIZE);
}

} // namespace pc::detail

namespace pc
{

uint8_t *Linear(uint32_t address)
{
    detail::EnsureBooted();
    return address < MEMORY_SIZE ? detail::Base() + address : nullptr;
}

uint32_t LinearOf(const void *p)
{
    detail::EnsureBooted();
    auto at = reinterpret_cast<uintptr_t>(p), base = reinterpret_cast<uintptr_t>(detail::Base());
    return at >= base && at - base < MEMORY_SIZE ? uint32_t(at - base) : 0xFFFFFFFFu;
}

uint8_t *VideoMemory()
{
    detail::EnsureBooted();
    return detail::Space().video;
}

} // namespace pc
